#include "core/chat/outbox/send_pending.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/e2e_port.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/message.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

core::MessageKind kind_of(const OutboxEntry& entry) {
  if (!entry.attachment) return core::MessageKind::text;
  if (entry.attachment->kind == OutboxAttachmentKind::voice) return core::MessageKind::voice;
  return core::MessageKind::file;
}

// The entry's files are not all on the server yet: the upload path sends it when they are.
struct NotReady {};
// Taken by the server, but not to be shown from here: the entry goes, and is never sent again.
struct SentUnshown {};
// Sent through the engine: applied as a plain one, then followed by its link preview.
struct SentEncrypted {
  core::Message message;
};
using Sent =
    std::variant<NotReady, SentUnshown, SentEncrypted, core::Message, core::ScheduledMessage>;

// Why an encrypted chat cannot take this entry; none when it could go through the engine.
std::optional<core::CoreError> encrypted_refusal(const OutboxEntry& entry) {
  // A sticker queued while the chat was plain goes as an encrypted file through its own command.
  if (entry.sticker) return core::CoreError::api_local(core::codes::sticker_resend);
  if (entry.send_at || entry.thread_root_id || entry.attachment) {
    return core::err_from_code(core::codes::e2e_not_allowed);
  }
  return std::nullopt;
}

asio::awaitable<core::CoreResult<Sent>> send_entry(CoreClient& client, const OutboxEntry& entry) {
  const Uuid& chat = entry.conversation_id;
  // A direct chat is encrypted before its first message; nothing goes out when that fails.
  auto starting = e2e_chat_ensure_started(client, chat);
  core::CoreResult<void> started = co_await std::move(starting);
  if (!started) co_return core::fail(std::move(started).error());

  auto checking = chat_known_encrypted(client, chat);
  core::CoreResult<bool> encrypted = co_await std::move(checking);
  if (!encrypted) co_return core::fail(std::move(encrypted).error());
  if (*encrypted) {
    if (auto refusal = encrypted_refusal(entry)) co_return core::fail(std::move(*refusal));
    auto sending = client.ports().e2e->send_message(
        client, E2eText{chat, entry.client_msg_id, entry.body, entry.reply_to_id});
    core::CoreResult<std::optional<core::Message>> sent = co_await std::move(sending);
    if (!sent) co_return core::fail(std::move(sent).error());
    if (!*sent) co_return Sent{SentUnshown{}};
    co_return Sent{SentEncrypted{std::move(**sent)}};
  }

  std::vector<Uuid> attachment_ids;
  if (entry.attachment) {
    // The created uploads name the message's attachments, in file order.
    const bool ready = client.chat().with([&](const ChatState& state) {
      if (!state.outbox.uploads_ready(entry.client_msg_id)) return false;
      for (const auto& upload : state.outbox.uploads_of(entry.client_msg_id)->uploads) {
        if (upload.created) attachment_ids.push_back(upload.created->attachment_id);
      }
      return true;
    });
    if (!ready) co_return Sent{NotReady{}};
  }

  const std::string base = "v1/conversations/" + chat.to_string();
  if (entry.send_at) {
    const std::string path = base + "/scheduled";
    auto posting = core::chat_authorized_call<core::ScheduledMessage>(
        client.session(), "POST", path, outbox_request_body(entry, attachment_ids, true));
    auto answer = co_await std::move(posting);
    if (!answer) co_return core::fail(std::move(answer).error());
    co_return Sent{std::move(answer).value()};
  }
  const std::string path = base + "/messages";
  auto posting = core::chat_authorized_call<core::Message>(
      client.session(), "POST", path, outbox_request_body(entry, attachment_ids, false));
  auto answer = co_await std::move(posting);
  if (!answer) co_return core::fail(std::move(answer).error());
  co_return Sent{std::move(answer).value()};
}

void remove_sent_entry(CoreClient& client, ChatState& state, const Uuid& client_msg_id) {
  const std::optional<Uuid> chat = state.outbox.remove(client_msg_id);
  if (chat) chat_emit_messages_of_chat(client, state.outbox, *chat);
}

}  // namespace

std::string outbox_request_body(const OutboxEntry& entry, const std::vector<Uuid>& attachment_ids,
                                bool scheduled) {
  const bool album = entry.attachments.size() >= 2;
  core::json::Writer w;
  w.begin_object();
  w.field("client_msg_id", entry.client_msg_id);
  w.field("kind", kind_of(entry));
  if (!entry.body.empty()) w.field("body", entry.body);
  if (!album && !attachment_ids.empty()) w.field("attachment_id", attachment_ids.front());
  if (entry.reply_to_id) w.field("reply_to_id", *entry.reply_to_id);
  if (entry.reply_quote) w.field("reply_quote", *entry.reply_quote);
  if (entry.silent) w.field("silent", true);
  if (album && !attachment_ids.empty()) w.field("attachment_ids", attachment_ids);
  if (entry.no_preview) w.field("link_preview", false);
  if (entry.thread_root_id) w.field("thread_root_id", *entry.thread_root_id);
  if (entry.also_in_chat) w.field("also_in_chat", true);
  if (entry.sticker) w.field("sticker_id", entry.sticker->id);
  if (scheduled) w.field("send_at", entry.send_at.value_or(std::string()));
  w.end_object();
  return w.take();
}

asio::awaitable<core::CoreResult<void>> chat_send_pending(CoreClient& client, Uuid client_msg_id) {
  std::optional<OutboxEntry> taken = client.chat().with(
      [&](ChatState& state) { return state.outbox.take_for_sending(client_msg_id); });
  if (!taken) co_return core::CoreResult<void>{};
  const OutboxEntry entry = std::move(*taken);

  auto sending = send_entry(client, entry);
  core::CoreResult<Sent> sent = co_await std::move(sending);

  // The mark is dropped in the same hold that settles the entry, so a retry that finds the
  // entry waiting or failed is never turned away by a send that has already ended.
  if (!sent) {
    client.chat().with([&](ChatState& state) {
      state.outbox.settle(client_msg_id);
      outbox_mark_failed_locked(client, state, sent.error(), client_msg_id, entry.conversation_id);
    });
    co_return core::fail(std::move(sent).error());
  }
  if (auto* message = std::get_if<core::Message>(&*sent)) {
    // Dropped first: until the message is applied the entry stays `sending`, which a retry
    // leaves alone.
    client.chat().with([&](ChatState& state) { state.outbox.settle(client_msg_id); });
    auto applying = chat_apply_new_message(client, std::move(*message), false);
    co_await std::move(applying);
    co_return core::CoreResult<void>{};
  }
  if (auto* encrypted = std::get_if<SentEncrypted>(&*sent)) {
    client.chat().with([&](ChatState& state) { state.outbox.settle(client_msg_id); });
    const Uuid message_id = encrypted->message.id;
    auto applying = chat_apply_new_message(client, std::move(encrypted->message), false);
    co_await std::move(applying);
    // The preview goes as a payload of its own; the send does not wait for it.
    client.ports().e2e->send_link_preview(client, entry, message_id);
    co_return core::CoreResult<void>{};
  }
  if (auto* scheduled = std::get_if<core::ScheduledMessage>(&*sent)) {
    client.chat().with([&](ChatState& state) {
      state.outbox.settle(client_msg_id);
      remove_sent_entry(client, state, client_msg_id);
    });
    auto reloading = client.ports().scheduled->reload_scheduled(client, std::move(*scheduled));
    co_await std::move(reloading);
    co_return core::CoreResult<void>{};
  }
  if (std::holds_alternative<SentUnshown>(*sent)) {
    client.chat().with([&](ChatState& state) {
      state.outbox.settle(client_msg_id);
      remove_sent_entry(client, state, client_msg_id);
    });
    co_return core::CoreResult<void>{};
  }
  client.chat().with([&](ChatState& state) { state.outbox.settle(client_msg_id); });
  co_return core::CoreResult<void>{};
}

asio::awaitable<void> chat_send_pending_settled(CoreClient& client, Uuid client_msg_id) {
  auto sending = chat_send_pending(client, client_msg_id);
  co_await std::move(sending);
}

}  // namespace zelto::chat
