/*
 * Finds a group's chat with one prepared query on the client's connection, reading a single row.
 */
#include "core/e2e/group_chat_lookup.hpp"

#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

core::CoreResult<std::optional<core::Uuid>> e2e_chat_of_group(chat_e2e::E2eClient& client,
                                                              crypto::BytesView group_id) {
  auto query = client.conn.prepare("SELECT chat FROM e2e_chat WHERE group_id = ?1");
  if (!query.ok()) return core::fail(e2e_error_to_core(query.error()));
  auto row = query.value().bind_blob(1, group_id).step();
  if (!row.ok()) return core::fail(e2e_error_to_core(row.error()));
  if (!row.value()) return std::optional<core::Uuid>();
  // The parse result is returned as it is, so unreadable text gives an empty optional, not an
  // error.
  return core::Uuid::parse(query.value().column_text(0));
}

}  // namespace zelto::e2e
