#include "core/chat/outbox/outbox_send.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/text_trim.hpp"
#include "core/base/transient_error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/text_length.hpp"
#include "core/chat/outbox/queued_entry.hpp"
#include "core/chat/outbox/send_pending.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<void>> chat_send(CoreClient& client, Uuid conversation_id,
                                                  Uuid client_msg_id, std::string body,
                                                  SendOptions options) {
  options = send_options_normalise(std::move(options));
  std::string text(core::trim_white_space(body));
  if (text.empty()) co_return core::fail(core::CoreError::api_local(core::codes::message_empty));
  if (text_scalar_count(text) > message_body_max_chars) {
    co_return core::fail(core::CoreError::api_local(core::codes::message_too_long));
  }
  // The duplicate check and the append share one hold, so one id is never queued twice.
  const bool queued = client.chat().with([&](ChatState& state) {
    if (!state.outbox.add(outbox_queued_entry(conversation_id, client_msg_id, std::move(text),
                                              std::move(options), OutboxSending{}))) {
      return false;
    }
    chat_emit_messages_of_chat(client, state.outbox, conversation_id);
    return true;
  });
  if (!queued) co_return core::fail(core::CoreError::api_local(core::codes::client_wrong_state));
  auto sending = chat_send_pending(client, client_msg_id);
  co_await std::move(sending);
  co_return core::CoreResult<void>{};
}

asio::awaitable<void> chat_retry(CoreClient& client, Uuid client_msg_id) {
  // An encrypted file message is sent again by the engine, which holds what sending it needs;
  // the outbox entry alone would go out as a text.
  if (client.running_uploads().contains(client_msg_id)) {
    auto retrying = client.ports().e2e->retry_files(client, client_msg_id);
    co_await std::move(retrying);
    co_return;
  }
  FilePort& files = *client.ports().files;
  // The chat of a message with files, whose later ready messages a pass posts after it.
  std::optional<Uuid> files_chat;
  const bool send = client.chat().with([&](ChatState& state) {
    OutboxEntry* entry = state.outbox.find(client_msg_id);
    if (entry == nullptr || std::holds_alternative<OutboxUploading>(entry->state) ||
        std::holds_alternative<OutboxSending>(entry->state)) {
      return false;
    }
    if (state.outbox.uploads_unfinished(client_msg_id)) {
      // The upload path moves the entry on once its files are on the server.
      files.start_upload_task(client, state, client_msg_id);
      chat_emit_messages_of_chat(client, state.outbox, entry->conversation_id);
      return false;
    }
    if (state.outbox.uploads_of(client_msg_id) != nullptr) files_chat = entry->conversation_id;
    entry->state = OutboxSending{};
    chat_emit_messages_of_chat(client, state.outbox, entry->conversation_id);
    return true;
  });
  if (!send) co_return;
  auto sending = chat_send_pending(client, client_msg_id);
  co_await std::move(sending);
  // A pass that met this post under way left the chat's later messages to it.
  if (files_chat) {
    auto passing = files.send_ready(client, *files_chat);
    co_await std::move(passing);
  }
}

OutboxState outbox_state_after_failure(const core::CoreError& error) {
  if (core::is_transient(error)) return OutboxWaiting{};
  return OutboxFailed{std::string(core::err_code(error))};
}

void outbox_mark_failed_locked(CoreClient& client, ChatState& state, const core::CoreError& error,
                               const Uuid& client_msg_id, const Uuid& conversation_id) {
  if (OutboxEntry* entry = state.outbox.find(client_msg_id)) {
    entry->state = outbox_state_after_failure(error);
  }
  chat_emit_messages_of_chat(client, state.outbox, conversation_id);
}

void chat_outbox_mark_failed(CoreClient& client, const core::CoreError& error, Uuid client_msg_id,
                             Uuid conversation_id) {
  client.chat().with([&](ChatState& state) {
    outbox_mark_failed_locked(client, state, error, client_msg_id, conversation_id);
  });
}

}  // namespace zelto::chat
