#pragma once
// The server's side of chat membership, on top of the chat model:
//   POST   v1/conversations                       {"kind":"dm","user_id"} finds or makes the
//                                                 direct chat; {"kind":"group","title",
//                                                 "member_ids"} makes a group, its maker owner
//   PATCH  v1/conversations/{id}                  {"title"}
//   POST   v1/conversations/{id}/members          {"user_ids":[...]}
//   DELETE v1/conversations/{id}/members/{user}   oneself, or anyone by an owner or admin; 204
//   GET    v1/conversations/{id}/members          pages of `page_size` members, cursor = the
//                                                 offset as text
//   PUT    v1/conversations/{id}/members/{user}/admin        {"admin"}
//   POST   v1/conversations/{id}/owner                        {"user_id"}
//   PUT|DELETE v1/conversations/{id}/members/{user}/restriction  {"seconds"} or {}
//   PUT    v1/conversations/{id}/moderation       {"permissions":{...},"slow_mode_seconds"}
// Every change answers the whole chat as the caller sees it, as the chat model writes its details:
// its members (restrictions included) and its rules. New groups are moderated; another chat
// gets its moderation record with its first change of rules or restrictions. Titles of 1 to 80
// characters only ("conversation.title_invalid"); changes by members who are neither owner nor
// admin answer "conversation.admins_only", restricting an admin
// "conversation.cannot_restrict_admin", unknown chats "conversation.not_found". Threads: handlers
// run on the server thread; the routes' own state is behind a mutex.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class MemberRoutes {
 public:
  explicit MemberRoutes(ChatModel& model) : model_(model) {}

  // Members per page of GET .../members.
  void set_page_size(std::size_t size);
  // The page that starts at this member offset answers `response` once.
  void fail_page(const std::string& conversation_id, std::size_t offset, FakeResponse response);
  // Every page of the chat answers no members and a next cursor, as a faulty server might.
  void answer_empty_pages(const std::string& conversation_id);

  FakeResponse create(const CapturedRequest& request);
  FakeResponse rename(const CapturedRequest& request);        // segments[0]: chat
  FakeResponse add(const CapturedRequest& request);           // segments[0]: chat
  FakeResponse remove(const CapturedRequest& request);        // segments: chat, user
  FakeResponse members_page(const CapturedRequest& request);  // segments[0]: chat
  FakeResponse admin(const CapturedRequest& request);         // segments: chat, user
  FakeResponse owner(const CapturedRequest& request);         // segments[0]: chat
  FakeResponse restriction(const CapturedRequest& request);   // segments: chat, user
  FakeResponse moderation(const CapturedRequest& request);    // segments[0]: chat

 private:
  // The chat as `viewer` sees it; the caller holds the model.
  std::string conversation_json(const ChatConversation& chat, const std::string& viewer);

  ChatModel& model_;
  std::mutex mutex_;
  std::size_t page_size_ = 50;
  std::map<std::pair<std::string, std::size_t>, FakeResponse> page_failures_;
  std::set<std::string> empty_pages_;
  std::uint64_t counter_ = 0;
};

// `routes` must outlive the server's use of it.
void install_member_routes(FakeServer& server, MemberRoutes& routes);

}  // namespace zelto::fake
