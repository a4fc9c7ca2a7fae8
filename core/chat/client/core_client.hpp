#pragma once
// The core client: the signed-in account's chat state behind the core lock, the session it
// talks to the server through, and the one road by which every change reaches the page.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "core/chat/client/call_tracker.hpp"
#include "core/chat/client/chat_lock_table.hpp"
#include "core/chat/client/chat_ports.hpp"
#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/client_event.hpp"
#include "core/chat/client/client_policy_apply.hpp"
#include "core/chat/client/e2e_attachment_index.hpp"
#include "core/chat/client/running_uploads.hpp"
#include "core/chat/client/typing_queue.hpp"
#include "core/records/core_config.hpp"
#include "core/records/upload_limits.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/core_lock.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {

// Where client events go: the desktop shows notifications and sends each event to the page.
class ClientEventSink {
 public:
  virtual ~ClientEventSink() = default;
  // Called in emission order, from whichever thread emitted; must not block.
  virtual void notify_on_client_event(ClientEvent event) = 0;
};

// What the emitter keeps beside the core lock: who is online and the last connection status.
struct EventState {
  UuidSet online_users;
  ConnectionStatus connection = ConnectionStatus::connecting;
};

class CoreClient {
 public:
  // Refused with a Config error ("client.config") naming what is missing when `session` or
  // `sink` is null or a port is unset. The program builds its client with chat_client_new
  // (core/chat/wiring/), which installs every port the chat libraries implement.
  static core::CoreResult<std::shared_ptr<CoreClient>> create(
      core::CoreConfig config, std::shared_ptr<core::AccountSession> session,
      std::shared_ptr<ClientEventSink> sink, ChatPorts ports);
  CoreClient(const CoreClient&) = delete;
  CoreClient& operator=(const CoreClient&) = delete;

  const core::CoreConfig& config() const { return config_; }
  core::AccountSession& session() const { return *session_; }
  const std::shared_ptr<core::AccountSession>& session_ptr() const { return session_; }
  ClientEventSink& sink() const { return *sink_; }
  std::weak_ptr<CoreClient> weak_self() const { return weak_self_; }

  // The core lock over the chat state: plain callables only, never held across an await.
  core::CoreLock<ChatState>& chat() { return chat_; }

  EventState event_state() const;
  // Only the emitter changes the event state.
  template <class F>
  void change_event_state(F&& change) {
    std::lock_guard lock(event_mutex_);
    change(event_state_);
  }

  // Set when something the local copy holds changed; the saver takes and clears it.
  std::atomic<bool> local_copy_changed{false};

  // Wakes the background loop once: a waiting loop starts its next attempt at once, a loop not
  // waiting finds the permit at its next wait.
  void nudge() {
    nudges_.modify([](std::uint64_t& n) { ++n; });
  }
  core::WatchReceiver<std::uint64_t> nudge_receiver() const { return nudges_.subscribe(); }

  // Records kept beside the core lock, each under its own mutex.
  CallTracker& calls() { return calls_; }
  PolicyStore& policy() { return policy_; }
  RunningUploads& running_uploads() { return running_uploads_; }
  core::UploadLimitsCache& upload_limits() { return upload_limits_; }
  // One settings change of a chat at a time.
  ChatLockTable& settings_changes() { return settings_changes_; }
  // The attachments of the encrypted messages filled from the local history.
  E2eAttachmentIndex& e2e_attachments() { return e2e_attachments_; }

  // The features the chat code hands work on to, every one set. Only read once the background
  // work starts.
  const ChatPorts& ports() const { return ports_; }
  // Puts other ports in before the background work starts (tests put stand-ins in); refused, and
  // nothing changed, when one is unset.
  core::CoreResult<void> set_ports(ChatPorts ports);

  // The realtime switch: while false no live connection is kept.
  core::Watch<bool>& realtime_enabled() { return realtime_enabled_; }

  // Set once the page has been handed the chat list, by its first snapshot: the connection
  // after a restore waits for it, so the restored list reaches the page before the server is
  // asked anything.
  core::Watch<bool>& list_sent_to_page() { return list_sent_to_page_; }

  // The sending end of the live connection's typing queue, while one is online.
  TypingSenderSlot& typing_sender_slot() { return typing_sender_slot_; }

 private:
  CoreClient(core::CoreConfig config, std::shared_ptr<core::AccountSession> session,
             std::shared_ptr<ClientEventSink> sink, ChatPorts ports);

  core::CoreConfig config_;
  std::shared_ptr<core::AccountSession> session_;
  std::shared_ptr<ClientEventSink> sink_;
  std::weak_ptr<CoreClient> weak_self_;
  core::CoreLock<ChatState> chat_;
  mutable std::mutex event_mutex_;
  EventState event_state_;
  core::Watch<std::uint64_t> nudges_{0};
  core::Watch<bool> realtime_enabled_{true};
  core::Watch<bool> list_sent_to_page_{false};
  CallTracker calls_;
  PolicyStore policy_;
  RunningUploads running_uploads_;
  core::UploadLimitsCache upload_limits_;
  ChatLockTable settings_changes_;
  E2eAttachmentIndex e2e_attachments_;
  ChatPorts ports_;
  TypingSenderSlot typing_sender_slot_;
};

// Completes the messages the event carries, keeps the event state, marks the local copy
// changed when the event touches what it holds, and hands the event to the sink. Never takes the
// core lock, so it may be called under it or after it.
void chat_emit_client_event(CoreClient& client, ClientEvent event);

// One `pending` event with copies of the chat's entries of `outbox`, in order (possibly none).
void chat_emit_messages_of_chat(CoreClient& client, const Outbox& outbox,
                                const Uuid& conversation_id);

// The message, and the preview of an encrypted message it answers, filled from the open
// account's local encrypted history; the attachments of an encrypted message so filled join the
// client's index of encrypted attachments. Unchanged when no account is open, the account keeps
// no history, or the history does not hold it. Blocks on the store but never awaits, and never
// takes the core lock, so it may run under it.
core::Message chat_complete_local_content(CoreClient& client, core::Message message);

// Records the thread-following flag that each message's thread summary carries. Under the
// core lock.
void chat_note_message_states(ChatState& state, const std::vector<core::Message>& messages);

// Absent: false. Text that is no RFC 3339 time: true (an unreadable mute end still holds).
// Otherwise whether the time is later than `now`.
bool time_is_future(const core::Boxed<std::string>& text, core::Clock::system_time now);

}  // namespace zelto::chat
