/*
 * Discards an outgoing message in a fixed order: cancel its upload task, drop the engine's copy,
 * remove the entry with its upload records, then let the chat's next file message go. Dropping the
 * engine's copy suspends, so the chat state is entered twice and may have changed in between. The
 * second hold therefore relies on what it actually removes, not on what the first one found.
 */
#include "core/chat/outbox/outbox_discard.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/encryption/chat_encryption.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

// The engine's journaled copy goes too, or its replay would post the message after all. A chat
// whose encryption cannot be told is taken as not encrypted.
asio::awaitable<void> drop_journaled_copy(CoreClient& client, const Uuid& conversation_id,
                                          const Uuid& client_msg_id) {
  auto knowing = chat_known_encrypted(client, conversation_id);
  const core::CoreResult<bool> encrypted = co_await std::move(knowing);
  if (!encrypted || !*encrypted) co_return;
  auto dropping = client.ports().e2e->drop_journaled(client, client_msg_id);
  const core::CoreResult<void> dropped = co_await std::move(dropping);
  // Without an engine nothing was journaled, so nothing is left behind.
  if (dropped || core::err_code(dropped.error()) == core::codes::e2e_unavailable) co_return;
  core::log::info(log_target, "journaled message not dropped",
                  {{"code", core::err_code(dropped.error())}});
}

}  // namespace

asio::awaitable<void> chat_discard(CoreClient& client, core::Uuid client_msg_id) {
  client.running_uploads().cancel(client_msg_id);
  // Only the chat's id is copied out, since the entry pointer must not be used once the hold has
  // ended.
  const std::optional<Uuid> held_in = client.chat().with([&](ChatState& state) {
    const OutboxEntry* entry = state.outbox.find(client_msg_id);
    return entry ? std::optional<Uuid>(entry->conversation_id) : std::nullopt;
  });
  if (held_in) {
    auto dropping = drop_journaled_copy(client, *held_in, client_msg_id);
    co_await std::move(dropping);
  }

  FilePort& files = *client.ports().files;
  // One hold covers cancelling the uploads, dropping their records and removing the entry, so
  // nobody sees the message half removed. Cancelling comes first, while the upload records are
  // still there. The page is told only if an entry was really removed.
  const std::optional<Uuid> chat = client.chat().with([&](ChatState& state) {
    files.cancel_uploads(client, state, client_msg_id);
    state.outbox.drop_uploads(client_msg_id);
    const std::optional<Uuid> removed_from = state.outbox.remove(client_msg_id);
    if (removed_from) chat_emit_messages_of_chat(client, state.outbox, *removed_from);
    return removed_from;
  });
  // Tests the id from the removal, not the earlier lookup: if the entry went away during the wait,
  // no pass is started.
  if (chat) {
    auto sending = files.send_ready(client, *chat);
    co_await std::move(sending);
  }
}

}  // namespace zelto::chat
