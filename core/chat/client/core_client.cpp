/*
 * Builds the chat client and carries its events to the sink. An event passes through
 * chat_emit_client_event, which fills encrypted messages from the local history, updates the
 * online set and connection status under the event mutex, raises the local-copy flag where needed,
 * and then gives the event away. The same completion step also feeds the index of encrypted
 * attachments.
 */
#include "core/chat/client/core_client.hpp"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/overloaded.hpp"
#include "core/base/rfc3339.hpp"
#include "core/store/local_content.hpp"

namespace zelto::chat {
namespace {

using base::Overloaded;

void complete(CoreClient& client, core::Message& message) {
  message = chat_complete_local_content(client, std::move(message));
}

// A chat without a last message has nothing to complete.
void complete_summary(CoreClient& client, core::ConversationSummary& summary) {
  if (summary.last_message) complete(client, *summary.last_message);
}

// Step 1 of the emitter: every message the event carries.
void complete_messages(CoreClient& client, ClientEvent& event) {
  // The generic last lambda accepts any event type not named above it, so a new event that carries
  // messages compiles without a branch here but would reach the page with its encrypted messages
  // unfilled.
  std::visit(base::Overloaded{
                 [&](events::Conversations& e) {
                   for (auto& summary : e.items) complete_summary(client, summary);
                 },
                 [&](events::Conversation& e) { complete_summary(client, e.item); },
                 [&](events::Messages& e) {
                   for (auto& message : e.messages) complete(client, message);
                 },
                 [&](events::Thread& e) {
                   complete(client, e.root);
                   for (auto& message : e.messages) complete(client, message);
                 },
                 [&](events::Pins& e) {
                   for (auto& message : e.items) complete(client, message);
                 },
                 [](auto&) {},
             },
             event);
}

// Events outside this list, such as Thread, Pins or Pending, pass through the emitter without
// marking the local copy changed.
bool touches_local_copy(const ClientEvent& event) {
  return std::holds_alternative<events::Conversations>(event) ||
         std::holds_alternative<events::Conversation>(event) ||
         std::holds_alternative<events::ConversationRemoved>(event) ||
         std::holds_alternative<events::Details>(event) ||
         std::holds_alternative<events::Messages>(event);
}

// Why `ports` cannot be a client's, or none.
std::optional<core::CoreError> unset_ports(const ChatPorts& ports) {
  const std::optional<std::string_view> unset = chat_ports_unset(ports);
  if (!unset) return std::nullopt;
  return core::CoreError::bad_config("the chat port " + std::string(*unset) + " is not installed");
}

}  // namespace

core::CoreResult<std::shared_ptr<CoreClient>> CoreClient::create(
    core::CoreConfig config, std::shared_ptr<core::AccountSession> session,
    std::shared_ptr<ClientEventSink> sink, ChatPorts ports) {
  // The null checks must come before construction, because the constructor already dereferences
  // the session to get its executor.
  if (!session) return core::fail(core::CoreError::bad_config("the chat client has no session"));
  if (!sink) return core::fail(core::CoreError::bad_config("the chat client has no event sink"));
  if (auto refused = unset_ports(ports)) return core::fail(std::move(*refused));
  // The constructor is private, which std::make_shared could not reach, hence the plain new.
  // weak_self_ can be set only once a shared_ptr owns the object, so it is still empty while the
  // constructor runs.
  std::shared_ptr<CoreClient> client(
      new CoreClient(std::move(config), std::move(session), std::move(sink), std::move(ports)));
  client->weak_self_ = client;
  return client;
}

CoreClient::CoreClient(core::CoreConfig config, std::shared_ptr<core::AccountSession> session,
                       std::shared_ptr<ClientEventSink> sink, ChatPorts ports)
    : config_(std::move(config)),
      session_(std::move(session)),
      sink_(std::move(sink)),
      ports_(std::move(ports)),
      typing_sender_slot_(session_->executor()) {}

core::CoreResult<void> CoreClient::set_ports(ChatPorts ports) {
  // Checked before the assignment, so a refusal keeps the old ports whole. No mutex guards ports_,
  // which is why a swap must not overlap with readers of ports().
  if (auto refused = unset_ports(ports)) return core::fail(std::move(*refused));
  ports_ = std::move(ports);
  return {};
}

EventState CoreClient::event_state() const {
  // Copies the online set and the status under one lock, so both belong to the same moment.
  std::lock_guard lock(event_mutex_);
  return event_state_;
}

// The event mutex is released before the sink is called, so a sink may ask for event_state() and
// already finds this event's change there. The event is moved away last, after every step that
// reads it.
void chat_emit_client_event(CoreClient& client, ClientEvent event) {
  complete_messages(client, event);
  client.change_event_state([&](EventState& state) {
    std::visit(base::Overloaded{
                   [&](const events::Connection& e) { state.connection = e.status; },
                   [&](const events::Presence& e) {
                     if (e.online) {
                       state.online_users.insert(e.user_id);
                     } else {
                       state.online_users.erase(e.user_id);
                     }
                   },
                   [&](const events::Online& e) {
                     // Replaces the set instead of merging: with A and B online, a list of B and C
                     // leaves B and C, and A counts as offline.
                     state.online_users = UuidSet(e.user_ids.begin(), e.user_ids.end());
                   },
                   [](const auto&) {},
               },
               event);
  });
  if (touches_local_copy(event)) client.local_copy_changed = true;
  client.sink().notify_on_client_event(std::move(event));
}

void chat_emit_messages_of_chat(CoreClient& client, const Outbox& outbox,
                                const Uuid& conversation_id) {
  chat_emit_client_event(client, events::Pending{conversation_id, outbox.of_chat(conversation_id)});
}

core::Message chat_complete_local_content(CoreClient& client, core::Message message) {
  // Both kinds are noted before the store call, which may change message.kind; the check after it
  // depends on the old value.
  const bool encrypted = message.kind == core::MessageKind::encrypted;
  const bool encrypted_reply =
      message.reply_to && message.reply_to->kind == core::MessageKind::encrypted;
  // Plain messages leave here, before the session or the store is touched, which matters since
  // every emitted message comes this way.
  if (!encrypted && !encrypted_reply) return message;
  core::AccountSession& session = client.session();
  core::AccountFiles* files = session.store();
  if (files == nullptr) return message;
  const std::optional<core::OpenAccount> account = session.open_account_now();
  if (!account) return message;
  // The history is chosen by the open account's user and key; `account` is a local that outlives
  // the call, so the key view stays valid.
  core::store_apply_local_content(*files, core::HistoryOwner{account->user, account->key.view()},
                                  message);
  // Still of kind encrypted: the history did not hold it, so nothing here is known to be ours.
  if (encrypted && message.kind != core::MessageKind::encrypted) {
    client.e2e_attachments().add(message.id, message.attachments);
  }
  return message;
}

void chat_note_message_states(ChatState& state, const std::vector<core::Message>& messages) {
  for (const core::Message& message : messages) {
    // A message without a thread summary, or whose summary leaves the flag unset, keeps whatever
    // was recorded for it earlier. If an id occurs twice in the list, the later flag wins.
    if (message.thread && message.thread->following) {
      state.threads.following[message.id] = *message.thread->following;
    }
  }
}

bool time_is_future(const core::Boxed<std::string>& text, core::Clock::system_time now) {
  if (!text) return false;
  auto time = core::parse_rfc3339(*text);
  if (!time) return true;
  // Strictly later: with now at 12:00:00, a time of 12:00:00 gives false and 12:00:01 gives true.
  return *time > now;
}

}  // namespace zelto::chat
