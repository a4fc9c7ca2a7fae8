#pragma once
// The server's message search, one person's record and the saved-messages chat, beside the
// chat model:
//   GET v1/search/messages   the stored messages that match (message_search.hpp), or the page
//                            set by `set_search_page`
//   GET v1/users/{id}        the chat model's user, or 404 "user.not_found"
//   GET v1/me/saved          the details of the account's saved-messages chat (`set_saved_for`),
//                            else of the chat set by `set_saved`, or 404
//                            "conversation.not_found"
// Every route asks the chat model for the bearer token's account first and answers its
// refusal unchanged; `answer_next` makes one answer of a path this one instead.
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class SearchRoutes {
 public:
  // `chats` must outlive the routes.
  explicit SearchRoutes(ChatModel& chats) : chats_(chats) {}

  // The JSON text of every search answer from now on, whatever is stored.
  void set_search_page(std::string page);
  void set_saved(std::string conversation_id);
  void set_saved_for(std::string account, std::string conversation_id);
  // Paths as routed, without a leading '/', e.g. "v1/users/<id>".
  void answer_next(std::string path, FakeResponse response);

  FakeResponse search(const CapturedRequest& request);
  FakeResponse user(const CapturedRequest& request);  // segments[0]: user id
  FakeResponse saved(const CapturedRequest& request);

 private:
  std::optional<FakeResponse> refusal(const CapturedRequest& request);

  ChatModel& chats_;
  std::mutex mutex_;
  std::optional<std::string> search_page_;
  std::string saved_id_;
  std::map<std::string, std::string> saved_by_account_;
  std::map<std::string, std::vector<FakeResponse>> scripted_;
};

void install_search_routes(FakeServer& server, SearchRoutes& routes);

}  // namespace zelto::fake
