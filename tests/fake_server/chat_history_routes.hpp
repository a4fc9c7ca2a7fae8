#pragma once
// History pages in the client's reading, on top of the chat model's messages route:
//   GET v1/conversations/{id}/messages
// answers as the model does, except that a page after a seq says in `has_more` whether newer
// messages lie beyond it (the direction it was asked in). Two knobs make the server's pages
// untidy the way a real one may be: `overlap` moves the anchor of each page before or after a seq
// that many sequence numbers back over it (so pages repeat messages the client holds), and
// `repeat_last_item` lists each page's last item twice.
//
// Registered after install_chat_model, this route wins over the model's (latest pattern wins).
// Threads: handlers run on the server thread; the knobs are atomics.

#include <atomic>
#include <cstdint>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class ChatHistoryRoutes {
 public:
  explicit ChatHistoryRoutes(ChatModel& model) : model_(model) {}

  std::atomic<std::int64_t> overlap{0};
  std::atomic<bool> repeat_last_item{false};

  FakeResponse messages(const CapturedRequest& request);

 private:
  ChatModel& model_;
};

// `routes` must outlive the server's use of it.
void install_chat_history_routes(FakeServer& server, ChatHistoryRoutes& routes);

}  // namespace zelto::fake
