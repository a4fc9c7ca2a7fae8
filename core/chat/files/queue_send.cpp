/*
 * Turns a message with files into a queued outbox entry, or hands it to the encryption engine when
 * the chat is encrypted. files_send_one checks the caption and the one file, builds a FilesMessage
 * and goes through files_queue_send, which expects files that are checked already. There the
 * encryption questions come first, then the entry and its upload records are built, and last they
 * are put into the chat state and the upload task is started.
 */
#include "core/chat/files/queue_send.hpp"

#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/files/upload_task.hpp"
#include "core/chat/outbox/queued_entry.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat {
namespace {

// Copies what describes the file, so it must run before the CheckedFile is moved into its upload.
OutboxAttachment pending_attachment_of(const core::CheckedFile& file) {
  OutboxAttachment a;
  a.kind = file.kind == core::UploadKind::voice ? OutboxAttachmentKind::voice
                                                : OutboxAttachmentKind::file;
  a.filename = file.name;
  a.content_type = file.content_type;
  a.size_bytes = file.size;
  if (file.duration_ms) a.duration_ms = static_cast<std::int32_t>(*file.duration_ms);
  return a;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> files_queue_send(CoreClient& client,
                                                                FilesMessage message) {
  // A direct chat is encrypted before its first file; nothing goes out when that fails.
  auto starting = e2e_chat_ensure_started(client, message.conversation_id);
  core::CoreResult<void> started = co_await std::move(starting);
  if (!started) co_return core::fail(std::move(started).error());

  auto checking = chat_known_encrypted(client, message.conversation_id);
  core::CoreResult<bool> encrypted = co_await std::move(checking);
  // When it cannot be told whether the chat is encrypted, the send stops here and does not fall
  // through to the unencrypted path.
  if (!encrypted) co_return core::fail(std::move(encrypted).error());
  if (*encrypted) {
    // The caption, options and files are moved out of the message here, which is fine because this
    // branch returns and the code below never sees them.
    auto sending = client.ports().e2e->send_files(
        client, message.conversation_id, message.client_msg_id, std::move(message.caption),
        std::move(message.options), std::move(message.files));
    co_return co_await std::move(sending);
  }

  SendOptions options = send_options_normalise(std::move(message.options));
  // A message with files carries no link preview.
  options.link_preview.reset();
  OutboxEntry entry =
      outbox_queued_entry(message.conversation_id, message.client_msg_id,
                          std::move(message.caption), std::move(options), OutboxUploading{});
  MessageUploads record;
  for (auto& file : message.files) {
    // The first file always fills `attachment`, and the list is filled only for several files: one
    // file leaves `attachments` empty, while three files put the first in `attachment` and all
    // three in `attachments`.
    if (!entry.attachment) entry.attachment = pending_attachment_of(file);
    if (message.files.size() > 1) entry.attachments.push_back(pending_attachment_of(file));
    record.uploads.push_back(core::PendingUpload{std::move(file)});
  }

  // Adding comes first: when the outbox refuses the entry, no uploads are recorded, no task is
  // started and nothing is emitted. The uploads are recorded before the task for them starts.
  const bool queued = client.chat().with([&](ChatState& s) {
    if (!s.outbox.add(std::move(entry))) return false;
    s.outbox.set_uploads(message.client_msg_id, std::move(record));
    files_start_upload_task(client, s, message.client_msg_id);
    chat_emit_messages_of_chat(client, s.outbox, message.conversation_id);
    return true;
  });
  if (!queued) {
    co_return core::fail(core::CoreError::api_local(core::codes::client_wrong_state));
  }
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<core::CoreResult<void>> files_send_one(
    CoreClient& client, Uuid conversation_id, Uuid client_msg_id, FileToSend file,
    core::UploadKind kind, std::optional<std::uint32_t> duration_ms,
    std::optional<std::string> caption, SendOptions options) {
  std::string body;
  // For a kind other than file the caption argument is not looked at, and the message goes out
  // with an empty caption.
  if (kind == core::UploadKind::file) {
    auto checked_caption = caption_check(caption);
    if (!checked_caption) co_return core::fail(std::move(checked_caption).error());
    body = std::move(checked_caption).value();
  }
  const core::UploadLimits limits = client.upload_limits().get();
  // Empty until the lambda fills it on the blocking pool. The lambda refers to locals of this
  // coroutine, which stay alive because the coroutine waits for it before reading the result.
  std::optional<core::CoreResult<core::CheckedFile>> checked;
  auto check = [&] {
    checked.emplace(files_check_for_send(limits, std::move(file), kind, duration_ms));
  };
  co_await client.session().run_blocking(std::move(check));
  // One star reaches the result of the check, two stars the checked file within it.
  if (!*checked) co_return core::fail(std::move(*checked).error());
  FilesMessage message{conversation_id, client_msg_id, std::move(body), std::move(options), {}};
  message.files.push_back(std::move(**checked));
  auto queueing = files_queue_send(client, std::move(message));
  co_return co_await std::move(queueing);
}

}  // namespace zelto::chat
