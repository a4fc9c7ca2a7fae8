#pragma once
// The chats this engine knows as encrypted since it opened: every chat whose group is bound on
// this device, and each chat started or joined since. Kept in memory beside the engine, so the
// chat code asks without the engine lock, and a list that lags behind a start or says a chat is
// plain never sends such a chat's messages in the clear. Emptied at sign-out.

#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

void e2e_note_encrypted_chat(E2eEngine& engine, const core::Uuid& chat_id);
bool e2e_known_encrypted_chat(const E2eEngine& engine, const core::Uuid& chat_id);

// Adds every chat the state binds to a group; the caller holds the engine lock. A failing read
// is logged and adds nothing.
void e2e_note_bound_chats(E2eEngine& engine, EngineState& state);

}  // namespace zelto::e2e
