#pragma once
// The poll of a stored poll message and the current vote of each user. Persistent, like the
// body around it:
//
//   {"options":[s...],"multi":b,"votes":[{"user":UUID,"choices":[n...]}...]}
//
// Each record is read also as an array of its values in that order. `multi` and `votes` may be
// left out (false, none), never null.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct PollVote {
  Uuid user;
  std::vector<std::uint8_t> choices;  // option indexes, in the order the voter gave them

  friend bool operator==(const PollVote&, const PollVote&) = default;
};

struct StoredPoll {
  std::vector<std::string> options;  // a vote names them by index
  bool multi = false;
  std::vector<PollVote> votes;  // in the order in which each user first voted

  friend bool operator==(const StoredPoll&, const StoredPoll&) = default;
};

// Every key is written, an empty `votes` as an empty array.
void stored_poll_write(json::Writer& w, const StoredPoll& poll);

json::Status stored_poll_read(json::Reader& r, StoredPoll& out);
json::Status poll_votes_read(json::Reader& r, std::vector<PollVote>& out);

}  // namespace zelto::core
