#pragma once
// The server's side of sending, on top of the chat model:
//   POST v1/conversations/{id}/messages   {"client_msg_id","kind","body",...}: stores the message
//        (next seq, rev 1, the bearer's account as sender) and answers it; a client_msg_id
//        already stored in that chat answers the stored message again and stores nothing; with
//        `attach_with`, the attachments its "attachment_id" or "attachment_ids" name are stored
//        with it (an id the hook does not know is 400 "validation.invalid")
//   POST v1/conversations/{id}/scheduled  {...,"send_at"}: answers a scheduled message record
// Both answer 404 "conversation.not_found" for a chat the account is not in, 400
// "validation.invalid" for a body without a UUID client_msg_id or a kind, 403
// "conversation.post_forbidden" in a channel where only admins post, and refuse with 429
// "conversation.slow_mode" in a chat put in slow mode and with 429 "rate_limited" while rate
// limited. `fail_next` makes the next post of either path answer a scripted response instead.
// A message is stamped by the model's clock (and edit window), and its sender has read the chat
// up to it. A reply in a thread
// ("thread_root_id") names a root of that chat that is no reply itself (else 400
// "thread.root_invalid") and stays in the thread unless "also_in_chat"; its root's summary then
// changes (a new `rev`). With `frames`, the stored message goes to the members' live sockets as
// "message.created" (the sender's own included, where it meets the answer to the post), and a
// root that changed as "message.updated". With `previews`, a link in a plain chat's message gets
// its preview made after the answer (link_preview_maker.hpp).
//
// Threads: handlers run on the server thread; the routes' own state is behind a mutex.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class LinkPreviewMaker;

class MessageRoutes {
 public:
  // `frames` and `previews`, when given, must outlive the routes.
  explicit MessageRoutes(ChatModel& model, const AccountFrames* frames = nullptr,
                         LinkPreviewMaker* previews = nullptr)
      : model_(model), frames_(frames), previews_(previews) {}

  void set_slow_mode(std::string conversation_id, bool on);
  void set_rate_limited(bool on);
  // While on, every post is dropped: the connection closes without an answer.
  void set_unreachable(bool on);
  // Answered instead of the next posts, one each, in order; nothing is stored for them.
  void fail_next(FakeResponse response);
  // The answer of the next stored message waits until the hold is released (answer_hold.hpp);
  // the server goes on answering other requests meanwhile.
  void hold_next(std::shared_ptr<FakeHold> hold);
  // Runs on the server thread after a message is stored and before its answer goes out, with the
  // message's JSON text. It may wait for the client as long as the client needs nothing from
  // the server meanwhile (e.g. while the test applies the realtime echo of the message).
  void before_answer(std::function<void(const std::string& message_json)> hook);
  // The attachment record (JSON text) of an attachment id a post names, nullopt for an id the
  // server does not hold. Called on the server thread, outside the routes' locks.
  void attach_with(std::function<std::optional<std::string>(const std::string& id)> record);
  // Every scheduled record answered so far, as JSON text.
  std::vector<std::string> scheduled() const;

  FakeResponse post_message(const CapturedRequest& request);    // segments[0]: conversation id
  FakeResponse post_scheduled(const CapturedRequest& request);  // segments[0]: conversation id

 private:
  // The bearer's account after the checks every post shares, or the answer that refuses it.
  std::optional<std::string> admitted(const CapturedRequest& request, FakeResponse& refusal);

  ChatModel& model_;
  const AccountFrames* frames_;
  LinkPreviewMaker* previews_;
  mutable std::mutex mutex_;
  std::set<std::string> slow_chats_;
  bool rate_limited_ = false;
  bool unreachable_ = false;
  std::deque<FakeResponse> failures_;
  std::function<void(const std::string&)> before_answer_;
  std::function<std::optional<std::string>(const std::string&)> attachment_record_;
  std::shared_ptr<FakeHold> hold_;
  std::vector<std::string> scheduled_;
  std::uint64_t counter_ = 0;
};

// `routes` must outlive the server's use of them.
void install_message_routes(FakeServer& server, MessageRoutes& routes);

}  // namespace zelto::fake
