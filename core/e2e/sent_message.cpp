/*
 * Rebuilds a sent message's record from its row in the local history. The open account's user and
 * key are copied out first, the row is read with them, and then the stored body, the sender and
 * the time are each decoded. A step that gives nothing ends the read, so the caller gets a filled
 * record or an error, never a half-filled one.
 */
#include "core/e2e/sent_message.hpp"

#include <chrono>
#include <optional>

#include "core/base/rfc3339.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/stored_content.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::e2e {

namespace {

core::CoreError not_stored() { return core::CoreError::protocol("sent message not stored"); }

std::optional<core::StoredMessage> read_row(const E2eEngine& engine, const core::Uuid& message_id) {
  // The key's copy is wiped when it goes, whatever the read gave.
  std::optional<OpenAccountKey> account = engine.open_account.with(
      [](const std::optional<OpenAccountKey>& open) -> std::optional<OpenAccountKey> {
        // Only the copying happens inside `with`; the database is read after it has returned, on a
        // key this function owns.
        if (!open) return std::nullopt;
        return OpenAccountKey{open->user, open->key.clone()};
      });
  if (!account) return std::nullopt;
  core::LocalStore store = engine.local_store();
  auto row = core::store_get_message(store, account->user, account->key.view(), message_id);
  // The first test is a failed read, the second a read that found no row; both become none.
  if (!row || !*row) return std::nullopt;
  return std::move(**row);
}

}  // namespace

core::CoreResult<core::Message> e2e_read_sent_message(const E2eEngine& engine,
                                                      const core::Uuid& message_id,
                                                      const core::Uuid& client_msg_id) {
  std::optional<core::StoredMessage> row = read_row(engine, message_id);
  if (!row || !row->body) return core::fail(not_stored());
  auto content = core::content_read(*row->body);
  if (!content) return core::fail(not_stored());
  const std::optional<core::Uuid> sender = core::stored_sender_user(row->sender);
  if (!sender) return core::fail(not_stored());
  const std::optional<std::string> created_at = core::format_rfc3339_utc(
      std::chrono::system_clock::time_point(std::chrono::milliseconds(row->created_at_ms)));
  if (!created_at) return core::fail(not_stored());

  core::Message message;
  message.id = row->id;
  message.conversation_id = row->conversation_id;
  message.seq = row->seq;
  message.sender_id = *sender;
  // The client id is the caller's, unchecked against the row, so it must belong to the same
  // message.
  message.client_msg_id = client_msg_id;
  message.kind = core::MessageKind::encrypted;
  message.reply_to_id = content->reply_to;
  message.edited_at = content->edited_at;
  message.created_at = *created_at;
  return message;
}

}  // namespace zelto::e2e
