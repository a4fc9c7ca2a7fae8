#include "core/store/stored_history.hpp"

#include <cstdint>
#include <limits>

#include "core/base/error.hpp"

namespace zelto::core {

namespace {

constexpr std::string_view newest_visible_sql =
    "SELECT 1 FROM e2e_message WHERE conversation_id = ?1 AND seq < ?2 AND hidden = 0 "
    "ORDER BY seq DESC LIMIT ?3";
constexpr std::string_view message_sql =
    "SELECT conversation_id, sender FROM e2e_message WHERE id = ?1";

}  // namespace

base::sqlite::SqlResult<bool> stored_chat_has_messages(base::sqlite::Db& db,
                                                       const Uuid& conversation_id) {
  auto statement = db.prepare(newest_visible_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, conversation_id.to_string());
  statement->bind(2, std::numeric_limits<std::int64_t>::max());
  statement->bind(3, 1);
  return statement->step();
}

base::sqlite::SqlResult<std::optional<StoredMessageRef>> stored_message_ref(
    base::sqlite::Db& db, const Uuid& message_id) {
  auto statement = db.prepare(message_sql);
  if (!statement) return fail(std::move(statement).error());
  statement->bind_text(1, message_id.to_string());
  auto row = statement->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<StoredMessageRef>{};
  const auto chat = Uuid::parse(statement->column_text(0));
  if (!chat) return fail(base::sqlite::Error{0, "a stored message's chat id does not read"});
  return std::optional<StoredMessageRef>{StoredMessageRef{*chat, statement->column_text(1)}};
}

std::optional<Uuid> stored_sender_user(std::string_view sender) {
  constexpr std::string_view prefix = "chat:";
  if (!sender.starts_with(prefix)) return std::nullopt;
  sender.remove_prefix(prefix.size());
  const auto colon = sender.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return Uuid::parse(sender.substr(0, colon));
}

}  // namespace zelto::core
