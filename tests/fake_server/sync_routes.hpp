#pragma once
// The server's account lists, pins and calls for the sync tests, beside the chat model:
//   GET  v1/me/folders                {"version":V,"folders":[folder...]}
//   GET  v1/spaces                    {"items":[space...]}
//   GET  v1/conversations/{id}/pins   {"items":[message...]}: the chat model's messages whose
//                                     ids are pinned, in the order they were pinned, then
//                                     those the pin route pinned (their `pinned_at`), in order
//   GET  v1/calls/{id}                the call as stored, or 404 "call.not_found"
//   POST v1/calls/{id}/ringing        204
// Every route asks the chat model for the bearer token's account first and answers its
// refusal unchanged. Records are kept as the JSON text the server would send; `fail_next`
// makes one answer of a path fail.
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class SyncModel {
 public:
  // `chats` must outlive the model's routes.
  explicit SyncModel(ChatModel& chats) : chats_(chats) {}

  // Each folder and space is one JSON object's text.
  void set_folders(std::int64_t version, std::vector<std::string> folders);
  void set_spaces(std::vector<std::string> spaces);
  void pin(std::string conversation_id, std::string message_id);
  void put_call(std::string call_id, std::string call);
  void fail_next(std::string path, FakeResponse response);

  FakeResponse folders(const CapturedRequest& request);
  FakeResponse spaces(const CapturedRequest& request);
  FakeResponse pins(const CapturedRequest& request);     // segments[0]: conversation id
  FakeResponse call(const CapturedRequest& request);     // segments[0]: call id
  FakeResponse ringing(const CapturedRequest& request);  // segments[0]: call id

 private:
  // The refusal or scripted failure that answers instead of the model, if any.
  std::optional<FakeResponse> refusal(const CapturedRequest& request);

  ChatModel& chats_;
  std::mutex mutex_;
  std::int64_t folders_version_ = 0;
  std::vector<std::string> folders_;
  std::vector<std::string> spaces_;
  std::map<std::string, std::vector<std::string>> pins_;
  std::map<std::string, std::string> calls_;
  std::map<std::string, std::vector<FakeResponse>> failures_;
};

// Registered after install_chat_model: the pins pattern then wins over the model's details.
void install_sync_routes(FakeServer& server, SyncModel& model);

}  // namespace zelto::fake
