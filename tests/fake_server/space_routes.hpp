#pragma once
// The server's side of spaces and their channels, on top of the chat model:
//   GET    v1/spaces                          {"items"}: the caller's spaces, in making order
//   POST   v1/spaces                          {icon?, is_company, member_ids, name, visibility}:
//                                             the maker owns it; it gets a default channel
//   GET    v1/spaces/browse                   open spaces the caller is not in; q, cursor
//   GET    v1/spaces/{id}                     a member's space, or any open one
//   PATCH  v1/spaces/{id}                     {icon?, name?} by an owner or admin
//   POST   v1/spaces/{id}/join                open spaces only
//   GET    v1/spaces/{id}/members             q, cursor
//   POST   v1/spaces/{id}/members             {"user_ids"} by an owner or admin; the space
//   DELETE v1/spaces/{id}/members/{user}      oneself, or anyone by an owner or admin; 204
//   PUT    v1/spaces/{id}/members/{user}/role {"role"} by an owner; 204
//   GET    v1/spaces/{id}/channels            channel cards; q, cursor
//   POST   v1/spaces/{id}/channels            {allow_thread_replies, member_ids, posting_policy,
//                                             title, topic?, visibility}: the new chat
//   POST   v1/conversations/{id}/join         a public channel of a space one is in: the chat
// Pages hold `page_size` items; a cursor is the offset as text. Refusals: "space.not_found",
// "space.name_invalid" (empty name), "space.company_exists", "space.admins_only",
// "space.not_open", "space.last_owner", "space.company_membership", "space.role_invalid",
// "channel.title_invalid". Threads: handlers run on the server thread, state behind a mutex.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct FakeSpace {
  std::string id;
  std::string name;
  std::optional<std::string> icon;
  std::string visibility = "open";
  bool is_company = false;
  std::string created_at = "2025-01-01T00:00:00Z";
  std::vector<std::pair<std::string, std::string>> members;  // user id, role; in joining order
};

class SpaceRoutes {
 public:
  explicit SpaceRoutes(ChatModel& model) : model_(model) {}

  // Replaces every space; the channels made so far stay.
  void set_spaces(std::vector<FakeSpace> spaces);
  void set_page_size(std::size_t size);
  // The next GET v1/spaces answers `response` instead.
  void fail_next_list(FakeResponse response);
  std::optional<FakeSpace> space(const std::string& id);
  // Makes a chat of the model one of the space's channels, as the channel list and joining know
  // them; the chat's channel record is written to match.
  void make_channel(const std::string& space_id, const std::string& conversation_id,
                    std::string visibility, std::string posting_policy, bool is_default,
                    bool allow_thread_replies, std::optional<std::string> topic);

  FakeResponse list(const CapturedRequest& request);
  FakeResponse create(const CapturedRequest& request);
  FakeResponse browse(const CapturedRequest& request);
  FakeResponse get(const CapturedRequest& request);             // segments[0]: space
  FakeResponse update(const CapturedRequest& request);          // segments[0]: space
  FakeResponse join(const CapturedRequest& request);            // segments[0]: space
  FakeResponse members(const CapturedRequest& request);         // segments[0]: space
  FakeResponse add_members(const CapturedRequest& request);     // segments[0]: space
  FakeResponse remove_member(const CapturedRequest& request);   // segments: space, user
  FakeResponse set_role(const CapturedRequest& request);        // segments: space, user
  FakeResponse channels(const CapturedRequest& request);        // segments[0]: space
  FakeResponse create_channel(const CapturedRequest& request);  // segments[0]: space
  FakeResponse join_channel(const CapturedRequest& request);    // segments[0]: chat

 private:
  struct Channel {
    std::string id;
    std::string space_id;
    std::string visibility;
    std::string posting_policy;
    bool allow_thread_replies = false;
    bool is_default = false;
    std::optional<std::string> topic;
  };
  // `act(space, viewer)` under the lock on the space of the request's first segment, when the
  // caller may see it; the refusal otherwise.
  template <class Act>
  FakeResponse on_space(const CapturedRequest& request, Act act);
  // The caller holds mutex_.
  FakeSpace* find(const std::string& id);
  std::string space_json(const FakeSpace& space, const std::string& viewer);
  std::string channel_json(const Channel& channel);
  std::string add_channel(const FakeSpace& space, Channel channel, const std::string& title,
                          const std::vector<std::string>& members);

  ChatModel& model_;
  std::mutex mutex_;
  std::vector<FakeSpace> spaces_;
  std::vector<Channel> channels_;
  std::size_t page_size_ = 50;
  std::optional<FakeResponse> list_failure_;
  std::uint64_t counter_ = 0;
};

// `routes` must outlive the server's use of it.
void install_space_routes(FakeServer& server, SpaceRoutes& routes);

}  // namespace zelto::fake
