/*
 * Keeps the engine's set of known encrypted chats behind that set's own lock: single chats are
 * added as they are noted, the bound ones in bulk from the database, and lookups read the set
 * alone.
 */
#include "core/e2e/encrypted_chats.hpp"

#include "core/base/log.hpp"
#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

void e2e_note_encrypted_chat(E2eEngine& engine, const core::Uuid& chat_id) {
  engine.encrypted_chats.with([&](std::set<core::Uuid>& chats) { chats.insert(chat_id); });
}

bool e2e_known_encrypted_chat(const E2eEngine& engine, const core::Uuid& chat_id) {
  return engine.encrypted_chats.with(
      [&](const std::set<core::Uuid>& chats) { return chats.contains(chat_id); });
}

void e2e_note_bound_chats(E2eEngine& engine, EngineState& state) {
  auto query = state.client.conn.prepare("SELECT chat FROM e2e_chat");
  if (!query.ok()) {
    core::log::warn("e2e", "could not read the encrypted chats",
                    {{"code", core::err_code(e2e_error_to_core(query.error()))}});
    return;
  }
  // Collected apart first, so a failure halfway adds nothing and the set's lock is not held during
  // the database reads.
  std::set<core::Uuid> bound;
  while (true) {
    auto row = query.value().step();
    if (!row.ok()) {
      core::log::warn("e2e", "could not read the encrypted chats",
                      {{"code", core::err_code(e2e_error_to_core(row.error()))}});
      return;
    }
    if (!row.value()) break;
    // A value that does not parse as a uuid is skipped.
    if (auto chat = core::Uuid::parse(query.value().column_text(0))) bound.insert(*chat);
  }
  engine.encrypted_chats.with(
      [&](std::set<core::Uuid>& chats) { chats.insert(bound.begin(), bound.end()); });
}

}  // namespace zelto::e2e
