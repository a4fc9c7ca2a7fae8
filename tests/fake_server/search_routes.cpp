/*
 * Answers message search, user lookup and the saved-messages chat by reading the shared chat
 * model. Each handler first passes through `refusal`, which checks the token and then hands out an
 * answer scripted for that path. What tests set is kept behind `mutex_`, which is released before
 * the model's data is read.
 */
#include "tests/fake_server/search_routes.hpp"

#include <algorithm>
#include <utility>

#include "tests/fake_server/message_search.hpp"
#include "tests/fake_server/route_table.hpp"

namespace zelto::fake {

void SearchRoutes::set_search_page(std::string page) {
  std::lock_guard lock(mutex_);
  search_page_ = std::move(page);
}

void SearchRoutes::set_saved(std::string conversation_id) {
  std::lock_guard lock(mutex_);
  saved_id_ = std::move(conversation_id);
}

void SearchRoutes::set_saved_for(std::string account, std::string conversation_id) {
  std::lock_guard lock(mutex_);
  saved_by_account_[std::move(account)] = std::move(conversation_id);
}

// Answers for one path queue up and are given in the order they were added, one for each request.
void SearchRoutes::answer_next(std::string path, FakeResponse response) {
  std::lock_guard lock(mutex_);
  scripted_[std::move(path)].push_back(std::move(response));
}

// Returns the answer that ends the request early, or nothing when the handler should go on. The
// token is checked first, so a request with a bad token leaves the scripted answers for the next
// one.
std::optional<FakeResponse> SearchRoutes::refusal(const CapturedRequest& request) {
  FakeResponse refused;
  if (!chats_.bearer_user(request, refused)) return refused;
  std::lock_guard lock(mutex_);
  auto scripted = scripted_.find(std::string(route_key(request.decoded_path)));
  if (scripted == scripted_.end() || scripted->second.empty()) return std::nullopt;
  FakeResponse response = std::move(scripted->second.front());
  scripted->second.erase(scripted->second.begin());
  return response;
}

FakeResponse SearchRoutes::search(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  {
    std::lock_guard lock(mutex_);
    // A set page stays in force for later searches too; it is copied into the answer, not taken
    // out.
    if (search_page_) return FakeResponse::json(200, *search_page_);
  }
  FakeResponse refused;
  // `refusal` reports only whether the token passed, so the account is asked for again here, as
  // the search depends on who is looking.
  const auto viewer = chats_.bearer_user(request, refused);
  if (!viewer) return refused;
  FakeResponse answer;
  chats_.read(
      [&](const std::vector<ChatConversation>& conversations, const std::vector<ChatUser>&) {
        answer = message_search_answer(chats_, conversations, request, *viewer);
      });
  return answer;
}

FakeResponse SearchRoutes::user(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  // The JSON is built inside `read`, while the model's user is at hand, and carried out as text;
  // still empty afterwards means that no user has this id.
  std::optional<std::string> found;
  chats_.read([&](const std::vector<ChatConversation>&, const std::vector<ChatUser>& users) {
    const auto user = std::find_if(users.begin(), users.end(), [&](const ChatUser& u) {
      return u.id == request.segments.at(0);
    });
    if (user != users.end()) found = chats_.user_json(*user);
  });
  if (!found) return FakeResponse::problem(404, "user.not_found");
  return FakeResponse::json(200, std::move(*found));
}

FakeResponse SearchRoutes::saved(const CapturedRequest& request) {
  if (auto refused = refusal(request)) return std::move(*refused);
  FakeResponse refused;
  const auto viewer = chats_.bearer_user(request, refused);
  if (!viewer) return refused;
  std::string id;
  {
    std::lock_guard lock(mutex_);
    const auto own = saved_by_account_.find(*viewer);
    // The account's own entry wins over the shared one. With `set_saved("c1")` and
    // `set_saved_for("bob", "c2")`, bob gets c2 and everyone else c1.
    id = own == saved_by_account_.end() ? saved_id_ : own->second;
  }
  std::optional<std::string> found;
  chats_.read([&](const std::vector<ChatConversation>& conversations, const auto&) {
    const auto chat = std::find_if(conversations.begin(), conversations.end(),
                                   [&](const ChatConversation& c) { return c.id == id; });
    // Details are written for the viewer, so the account goes along with the chat. An id that
    // matches no stored chat leaves `found` empty and ends in the 404.
    if (chat != conversations.end()) found = chats_.details_json(*chat, *viewer);
  });
  if (!found) return FakeResponse::problem(404, "conversation.not_found");
  return FakeResponse::json(200, std::move(*found));
}

void install_search_routes(FakeServer& server, SearchRoutes& routes) {
  server.route("GET", "v1/search/messages",
               [&routes](const CapturedRequest& r) { return routes.search(r); });
  server.route_pattern("GET", "v1/users/*",
                       [&routes](const CapturedRequest& r) { return routes.user(r); });
  server.route("GET", "v1/me/saved",
               [&routes](const CapturedRequest& r) { return routes.saved(r); });
}

}  // namespace zelto::fake
