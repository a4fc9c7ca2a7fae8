#pragma once
// The server's side of reading, on top of the chat model:
//   POST v1/conversations/{id}/read  {"seq": n}: moves the caller's member position forward
//        (the unread count of the caller's row follows), clears the caller's marked-unread flag,
//        answers 204; with `frames`, "conversation.read" goes to the chat's members' sessions
//        but the caller's own;
//   GET  v1/messages/{id}/receipts: the body set for that message, else who of the chat's other
//        members has read up to it and who has not (404 "message.not_found" for a message the
//        caller cannot see).
// Threads: handlers run on the server thread; the receipts bodies are behind a mutex.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class ReadingRoutes {
 public:
  // `frames`, when given, must outlive the routes.
  explicit ReadingRoutes(ChatModel& model, const AccountFrames* frames = nullptr)
      : model_(model), frames_(frames) {}

  // The JSON text answered (with 200) for the message's receipts, whatever the query.
  void set_receipts(std::string message_id, std::string body);

  FakeResponse mark_read(const CapturedRequest& request);  // segments[0]: conversation id
  FakeResponse receipts(const CapturedRequest& request);   // segments[0]: message id

 private:
  ChatModel& model_;
  const AccountFrames* frames_;
  std::mutex mutex_;
  std::map<std::string, std::string> receipts_;
};

// `routes` must outlive the server's use of it.
void install_reading_routes(FakeServer& server, ReadingRoutes& routes);

}  // namespace zelto::fake
