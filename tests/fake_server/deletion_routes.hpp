#pragma once
// The server's side of deleting and clearing, on top of the chat model. Every change is one
// entry of the chat's change log, numbered by the chat's revision (the row's `last_rev` then
// names the newest entry), and is also sent as its realtime frame to the account's other
// sessions.
//   POST   v1/conversations/{id}/messages/hide    {"ids"}: at most 100 ("validation.invalid"
//                                                 400); each id a hidden entry;
//                                                 {"hidden_ids"}; "messages.hidden"
//   POST   v1/conversations/{id}/clear            {"for_both"}: the chat cleared to its newest
//                                                 seq; {"cleared_seq"}; "conversation.cleared"
//   DELETE v1/conversations/{id}                  groups only ("conversation.delete_group_only"
//                                                 400); the chat removed; 204;
//                                                 "conversation.updated" removed and deleted
//   POST   v1/conversations/{id}/messages/delete  {"ids"}: at most 100; a kept message loses its
//                                                 body and gets deleted_at (a changed entry);
//                                                 {"items":[{id, deleted[, code]}]}
//   GET    v1/conversations/{id}/changes          after_rev, limit (at most 100 entries):
//                                                 {"items", has_more, last_rev, hidden_ids}
// Unknown chats answer 404 "conversation.not_found".
// Threads: handlers run on the server thread; the change logs are behind a mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class DeletionRoutes {
 public:
  // `frames`, when given, must outlive the routes.
  explicit DeletionRoutes(ChatModel& model, const AccountFrames* frames = nullptr)
      : model_(model), frames_(frames) {}

  // Messages hidden by the account's other device: recorded as the hide route records them,
  // without a request; answers the realtime frame that announces it (sent to no socket).
  std::string hide_elsewhere(const std::string& conversation_id,
                             const std::vector<std::string>& ids);

  // Messages deleted for everyone elsewhere, as the delete route deletes them, without a request.
  void delete_elsewhere(const std::string& conversation_id, const std::vector<std::string>& ids);

  FakeResponse hide(const CapturedRequest& request);         // segments[0]: conversation id
  FakeResponse clear(const CapturedRequest& request);        // segments[0]: conversation id
  FakeResponse remove_chat(const CapturedRequest& request);  // segments[0]: conversation id
  FakeResponse delete_many(const CapturedRequest& request);  // segments[0]: conversation id
  FakeResponse changes(const CapturedRequest& request);      // segments[0]: conversation id

 private:
  struct Change {
    std::int64_t rev = 0;
    std::string message_id;
    bool hidden = false;  // else the message itself changed
  };
  // Appends under the model's lock; answers the entry's revision. The caller holds mutex_.
  std::int64_t log_change(ChatConversation& chat, std::string message_id, bool hidden);
  // The outcomes {id, deleted[, code]}; the caller holds the model's lock, not mutex_.
  nlohmann::json delete_messages(ChatConversation& chat, const std::vector<std::string>& ids);
  void tell_other_sessions(const CapturedRequest& request, const std::string& user_id,
                           const std::string& type, const std::string& data_json) const;

  ChatModel& model_;
  const AccountFrames* frames_;
  std::mutex mutex_;
  std::map<std::string, std::vector<Change>> logs_;  // conversation id -> entries in order
};

// `routes` must outlive the server's use of it.
void install_deletion_routes(FakeServer& server, DeletionRoutes& routes);

}  // namespace zelto::fake
