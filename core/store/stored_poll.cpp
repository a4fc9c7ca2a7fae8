#include "core/store/stored_poll.hpp"

#include "core/json/json_field_table.hpp"

namespace zelto::core {

namespace {

json::Status poll_vote_read(json::Reader& r, PollVote& out) {
  out = PollVote{};
  return json::read_struct(
      r, "PollVote",
      json::fields(json::required("user", out.user), json::required("choices", out.choices)));
}

}  // namespace

void stored_poll_write(json::Writer& w, const StoredPoll& poll) {
  w.begin_object();
  w.field("options", poll.options);
  w.field("multi", poll.multi);
  w.key("votes");
  w.begin_array();
  for (const PollVote& vote : poll.votes) {
    w.begin_object();
    w.field("user", vote.user);
    w.field("choices", vote.choices);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

json::Status poll_votes_read(json::Reader& r, std::vector<PollVote>& out) {
  out.clear();
  return r.array([&]() -> json::Status {
    PollVote vote;
    if (json::Status read = poll_vote_read(r, vote); !read) return read;
    out.push_back(std::move(vote));
    return {};
  });
}

json::Status stored_poll_read(json::Reader& r, StoredPoll& out) {
  out = StoredPoll{};
  return json::read_struct(
      r, "StoredPoll",
      json::fields(json::required("options", out.options), json::defaulted("multi", out.multi),
                   json::defaulted("votes", out.votes, poll_votes_read)));
}

}  // namespace zelto::core
