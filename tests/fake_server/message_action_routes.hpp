#pragma once
// The server's side of the message actions, on top of the chat model. Every change of a message
// raises its `rev` by one, is stamped by the model's clock and, with `frames`, reaches the chat's
// members as "message.updated" (a forward's copies as "message.created").
//   PATCH  v1/messages/{id}                 {"body"}: the sender's own message only
//                                           ("message.not_own" 403), before its
//                                           `editable_until` ("message.edit_window_expired"
//                                           403); answers the message
//   DELETE v1/messages/{id}                 own message only; body gone, deleted_at set; 204
//   PUT|DELETE v1/messages/{id}/reactions/{emoji}  the caller's reaction on or off; answers the
//                                           message, its "reactions" [{emoji,count,user_ids}]
//   PUT|DELETE v1/messages/{id}/pin         pinned_at / pinned_by set or cleared; the message
//   POST   v1/conversations/{id}/forward    {"items":[{message_id, client_msg_id}], "silent"}:
//                                           1..100 items ("forward.count" 400), copies with new
//                                           seqs and the given client ids, {"items":[message]}
//   PUT    v1/conversations/{id}/draft      kept per account, chat and thread; 204 (and
//                                           forgotten) for an empty text without a reply, else
//                                           the Draft; "draft.updated" to the other sessions
//   PUT    v1/conversations/{id}/settings   {muted_until, sound, mention_alerts, pinned}: the
//                                           caller's own; answers the chat's ChatSettings and
//                                           sends "conversation.settings" to the other sessions
// Unknown messages and chats answer 404. `hold_next` keeps one answer back until released.
// Threads: handlers run on the server thread; the drafts and holds are behind a mutex.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class MessageActionRoutes {
 public:
  // `frames`, when given, must outlive the routes.
  explicit MessageActionRoutes(ChatModel& model, const AccountFrames* frames = nullptr)
      : model_(model), frames_(frames) {}

  // The next answer of this path (as routed, no leading '/') waits for `hold`.
  void hold_next(std::string path, std::shared_ptr<FakeHold> hold);

  // The account's stored draft as JSON text; none when there is none. No thread: the chat's own.
  std::optional<std::string> stored_draft(const std::string& account,
                                          const std::string& conversation_id,
                                          const std::optional<std::string>& thread_root_id) const;

  FakeResponse edit(const CapturedRequest& request);      // segments[0]: message id
  FakeResponse remove(const CapturedRequest& request);    // segments[0]: message id
  FakeResponse react(const CapturedRequest& request);     // segments: message id, emoji
  FakeResponse pin(const CapturedRequest& request);       // segments[0]: message id
  FakeResponse forward(const CapturedRequest& request);   // segments[0]: conversation id
  FakeResponse draft(const CapturedRequest& request);     // segments[0]: conversation id
  FakeResponse settings(const CapturedRequest& request);  // segments[0]: conversation id

 private:
  FakeResponse held(const CapturedRequest& request, FakeResponse response);
  // Tells the members of the changed message's chat, when it changed.
  void tell_members(const std::string& type, const std::optional<std::string>& conversation_id,
                    const std::string& message_id) const;

  ChatModel& model_;
  const AccountFrames* frames_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::shared_ptr<FakeHold>>> holds_;
};

// `routes` must outlive the server's use of it.
void install_message_action_routes(FakeServer& server, MessageActionRoutes& routes);

}  // namespace zelto::fake
