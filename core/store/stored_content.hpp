#pragma once
// The stored body of a decrypted message (the `body` of a row of the encrypted history in
// "state.db"): its text, reply, mentions, edit time, reactions, files, voice flag, poll and link
// preview, as one compact JSON object. Persistent: the history written by one version is read by
// the next and moved as it is to a newly linked computer.
//
// Written with the keys in the order of the members below, no white space, a member holding its
// default (absent, empty, false) left out except "text", which is always written. Read in either
// form: the object, keys in any order, an unknown key skipped with its value, a key given twice
// refused; or an array of the values in member order, missing values at its end taking their
// defaults. Null reads as absent for `reply_to`, `edited_at`, `poll` and `link_preview` and is
// refused for the others.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/store/stored_file.hpp"
#include "core/store/stored_poll.hpp"
#include "core/store/stored_preview.hpp"

namespace zelto::core {

// One emoji used on a message: {"emoji":s,"users":[UUID...]}, or the array of both values.
struct ReactionEntry {
  std::string emoji;        // compared byte for byte
  std::vector<Uuid> users;  // in the order in which they reacted

  friend bool operator==(const ReactionEntry&, const ReactionEntry&) = default;
};

struct Content {
  std::string text;  // a poll's question for a poll message
  std::optional<Uuid> reply_to;
  std::vector<Uuid> mentions;
  std::optional<std::string> edited_at;  // RFC 3339 text of the last edit, as it arrived
  std::vector<ReactionEntry> reactions;  // in the order in which each emoji was first used
  std::vector<StoredFile> files;
  bool voice = false;  // the files are voice notes
  std::optional<StoredPoll> poll;
  std::optional<StoredPreview> link_preview;

  friend bool operator==(const Content&, const Content&) = default;
};

std::string content_write(const Content& content);

// Fails as a whole on anything that does not fit, with what failed and where; never changes or
// logs anything.
Result<Content, json::ReadError> content_read(std::span<const std::uint8_t> body);
Result<Content, json::ReadError> content_read(std::string_view body);

json::Status reaction_entry_read(json::Reader& r, ReactionEntry& out);

}  // namespace zelto::core
