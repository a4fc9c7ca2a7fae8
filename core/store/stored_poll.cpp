/*
 * Converts a poll and its votes to and from JSON, with one field table per record serving both
 * directions so that keys and order can't drift apart. `stored_poll_read` and `stored_poll_write`
 * reach the votes through a codec, and `poll_votes_read` can also be called alone.
 */
#include "core/store/stored_poll.hpp"

#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

template <class V>  // PollVote, or const PollVote for writing
auto poll_vote_fields(V& v) {
  return json::fields(json::required("user", v.user), json::required("choices", v.choices));
}

json::Status poll_vote_read(json::Reader& r, PollVote& out) {
  out = PollVote{};
  return json::read_struct(r, "PollVote", poll_vote_fields(out));
}

void poll_votes_write(json::Writer& w, const std::vector<PollVote>& votes) {
  w.begin_array();
  for (const PollVote& vote : votes) json::write_fields(w, poll_vote_fields(vote));
  w.end_array();
}

template <class P>  // StoredPoll, or const StoredPoll for writing
auto stored_poll_fields(P& p) {
  return json::fields(
      json::required("options", p.options), json::defaulted("multi", p.multi),
      json::defaulted("votes", p.votes, json::codec(poll_votes_read, poll_votes_write)));
}

}  // namespace

void stored_poll_write(json::Writer& w, const StoredPoll& poll) {
  json::write_fields(w, stored_poll_fields(poll));
}

json::Status poll_votes_read(json::Reader& r, std::vector<PollVote>& out) {
  out.clear();
  // The first vote that does not read ends the array with its error, and the votes before it stay
  // in `out`.
  return r.array([&]() -> json::Status {
    PollVote vote;
    if (json::Status read = poll_vote_read(r, vote); !read) return read;
    out.push_back(std::move(vote));
    return {};
  });
}

json::Status stored_poll_read(json::Reader& r, StoredPoll& out) {
  // Clears what a reused object held, so that nothing from an earlier poll survives in it.
  out = StoredPoll{};
  return json::read_struct(r, "StoredPoll", stored_poll_fields(out));
}

}  // namespace zelto::core
