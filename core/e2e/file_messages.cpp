/*
 * Shows an encrypted file message as pending in the outbox, stores what its send needs in a shared
 * table, and runs the send in a detached coroutine. Sending and retrying both end in start_task,
 * which names the message only by its client id; e2e_file_send_task reads it back from the table
 * by that id. So the outbox entry comes first, then the table row, then the task. The row goes
 * once the server took the message and stays after a failure, which is what makes a retry
 * possible.
 */
#include "core/e2e/file_messages.hpp"

#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/outbox/queued_entry.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/file_send.hpp"
#include "core/e2e/sent_message.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

chat::OutboxAttachment shown_attachment(const core::CheckedFile& file) {
  chat::OutboxAttachment shown;
  shown.kind = file.kind == core::UploadKind::voice ? chat::OutboxAttachmentKind::voice
                                                    : chat::OutboxAttachmentKind::file;
  shown.filename = file.name;
  shown.content_type = file.content_type;
  shown.size_bytes = file.size;
  if (file.duration_ms) shown.duration_ms = static_cast<std::int32_t>(*file.duration_ms);
  return shown;
}

OutgoingFile outgoing(const core::CheckedFile& file) {
  OutgoingFile out;
  out.source = file.source;
  out.name = file.name;
  out.mime = file.content_type;
  // Durations of 2^31 ms or more are left out: 2147483647 is kept, 2147483648 is not. A voice file
  // without one counts as 0 ms when the send checks its length.
  if (file.duration_ms && *file.duration_ms < (1U << 31)) out.duration_ms = *file.duration_ms;
  out.voice = file.kind == core::UploadKind::voice;
  return out;
}

void start_task(chat::CoreClient& client, std::shared_ptr<E2eEngine> engine,
                std::shared_ptr<EncryptedSends> sends, const core::Uuid& client_msg_id) {
  // The task outlives this call, so it must own the client; with a client already being destroyed
  // nothing starts.
  std::shared_ptr<chat::CoreClient> owner = client.weak_self().lock();
  if (!owner) return;
  boost::asio::co_spawn(
      client.session().executor(),
      e2e_file_send_task(std::move(owner), std::move(engine), std::move(sends), client_msg_id),
      boost::asio::detached);
}

}  // namespace

// Returns as soon as the task is launched, so success means the message is pending, not sent. The
// number of files and a voice file among several are judged only in e2e_file_send, and a refusal
// there turns up as a failed entry.
boost::asio::awaitable<core::CoreResult<void>> e2e_chat_send_files(
    chat::CoreClient& client, std::shared_ptr<E2eEngine> engine,
    std::shared_ptr<EncryptedSends> sends, core::Uuid conversation_id, core::Uuid client_msg_id,
    std::string caption, chat::SendOptions options, std::vector<core::CheckedFile> files) {
  options = chat::send_options_normalise(std::move(options));
  // Refused before the outbox or the table is touched, so nothing has to be undone.
  if (options.send_at || options.thread_root_id) {
    co_return core::fail(core::err_from_code(core::codes::e2e_not_allowed));
  }
  EncryptedFilesMessage message;
  message.conversation_id = conversation_id;
  message.client_msg_id = client_msg_id;
  message.reply_to = options.reply_to_id;
  if (!caption.empty()) message.caption = caption;

  // The body sent carries files, caption, reply id and a voice mark, so the entry drops options
  // that would show more than that. The reply id was read above because the options are moved away
  // next.
  options.reply_quote.reset();
  options.link_preview.reset();
  options.no_preview = true;
  options.also_in_chat = false;
  chat::OutboxEntry entry =
      chat::outbox_queued_entry(conversation_id, client_msg_id, std::move(caption),
                                std::move(options), chat::OutboxUploading{});
  for (const core::CheckedFile& file : files) {
    // One file fills only `attachment`. Three files put the first in `attachment` and all three,
    // the first again, in `attachments`.
    if (!entry.attachment) entry.attachment = shown_attachment(file);
    if (files.size() > 1) entry.attachments.push_back(shown_attachment(file));
    message.files.push_back(outgoing(file));
  }

  // An id already taken makes add() answer false before the table is written, so a repeated call
  // cannot replace the message or flag of a send already running.
  const bool queued = client.chat().with([&](chat::ChatState& state) {
    if (!state.outbox.add(std::move(entry))) return false;
    chat::chat_emit_messages_of_chat(client, state.outbox, conversation_id);
    return true;
  });
  if (!queued) co_return core::fail(core::CoreError::api_local(core::codes::client_wrong_state));

  // The client's running-uploads table holds the flag a discard raises.
  std::shared_ptr<std::atomic<bool>> cancel = client.running_uploads().add(client_msg_id);
  // The row must be there before the task starts, as the task ends silently without one. The flag
  // is shared with the running-uploads table, and e2e_file_send reads it between files.
  sends->put(client_msg_id, EncryptedSend{std::move(message), std::move(cancel)});
  start_task(client, std::move(engine), std::move(sends), client_msg_id);
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<void> e2e_chat_retry_files(chat::CoreClient& client,
                                                  std::shared_ptr<E2eEngine> engine,
                                                  std::shared_ptr<EncryptedSends> sends,
                                                  core::Uuid client_msg_id) {
  const std::optional<EncryptedSend> send = sends->find(client_msg_id);
  if (!send) co_return;
  if (send->cancel && send->cancel->load()) {
    sends->remove(client_msg_id);
    co_return;
  }
  // Test and switch to uploading share one call, so of two quick retries the second finds
  // OutboxUploading and does not start another task.
  const bool start = client.chat().with([&](chat::ChatState& state) {
    chat::OutboxEntry* entry = state.outbox.find(client_msg_id);
    if (entry == nullptr || std::holds_alternative<chat::OutboxUploading>(entry->state)) {
      return false;
    }
    entry->state = chat::OutboxUploading{};
    chat::chat_emit_messages_of_chat(client, state.outbox, entry->conversation_id);
    return true;
  });
  if (start) start_task(client, std::move(engine), std::move(sends), client_msg_id);
}

boost::asio::awaitable<void> e2e_file_send_task(std::shared_ptr<chat::CoreClient> client,
                                                std::shared_ptr<E2eEngine> engine,
                                                std::shared_ptr<EncryptedSends> sends,
                                                core::Uuid client_msg_id) {
  const std::optional<EncryptedSend> send = sends->find(client_msg_id);
  if (!send) co_return;
  const core::Uuid chat_id = send->message.conversation_id;
  core::AccountSession& session = client->session();

  // The sent message as shown, or the failure; `sent` once the server took it.
  bool sent_already = false;
  // Kept as a named local because the coroutine reaches its captures through this closure, which
  // has to live until the await below is done.
  auto outcome = [&]() -> boost::asio::awaitable<core::CoreResult<core::Message>> {
    auto opening = e2e_engine_open(engine);
    auto opened = co_await std::move(opening);
    if (!opened) co_return core::fail(std::move(opened).error());
    std::optional<base::SecretString> token = co_await core::session_token(session);
    if (!token) co_return core::fail(core::CoreError::wrong_state());
    auto sending = e2e_file_send(engine, token->view(), client->upload_limits().get(),
                                 send->message, send->cancel);
    core::CoreResult<core::Uuid> sent = co_await std::move(sending);
    // Told of success (null) as well as failure, and before the error is moved out further down.
    // The token is reset only after this, since e2e_file_send was given just a view of it.
    auto authorising =
        core::detail::authorized_outcome(session, *token, sent ? nullptr : &sent.error());
    co_await std::move(authorising);
    token.reset();
    if (!sent) co_return core::fail(std::move(sent).error());
    // Set before the read-back, whose failure must not count as a failed send.
    sent_already = true;
    // Taken by the server: the entry leaves the table, so nothing posts it again.
    sends->remove(client_msg_id);
    client->running_uploads().cancel(client_msg_id);
    co_return e2e_read_sent_message(*engine, *sent, client_msg_id);
  };
  auto running = outcome();
  core::CoreResult<core::Message> shown = co_await std::move(running);
  if (shown) {
    auto applying = chat::chat_apply_new_message(*client, std::move(shown).value(), false);
    co_await std::move(applying);
    co_return;
  }
  if (sent_already) {
    // The server has the message and the history will show it; a pending entry left failed
    // would offer to post it twice.
    core::log::warn(log_target, "a sent file message was not read back",
                    {{"code", std::string(core::err_code(shown.error()))},
                     {"conversation_id", chat_id.to_string()}});
    client->chat().with([&](chat::ChatState& state) {
      // The entry may be gone already; then there is no change to announce.
      if (state.outbox.remove(client_msg_id)) {
        chat::chat_emit_messages_of_chat(*client, state.outbox, chat_id);
      }
    });
    co_return;
  }
  if (core::err_code(shown.error()) == core::codes::e2e_cancelled) co_return;
  chat::chat_outbox_mark_failed(*client, shown.error(), client_msg_id, chat_id);
}

}  // namespace zelto::e2e
