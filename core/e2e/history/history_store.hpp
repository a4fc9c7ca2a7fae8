#pragma once
// Every decrypted message of an encrypted chat, and every later change to it, lands here in the
// account's local history: the inbox sync stores what the payload policy accepted, and posting
// stores this device's own copy once the server took it, by the same rules.

#include <optional>

#include "core/base/error.hpp"
#include "core/e2e/history/decrypted_item.hpp"
#include "core/e2e/history/history_account.hpp"
#include "core/store/stored_content.hpp"

namespace zelto::e2e {

// Stores a new message (text, files, poll) or applies a change (edit, deletion, reaction, vote,
// link preview) to a stored one. True when a row was inserted or changed; false when the history
// stayed as it was: a duplicate, a cleared chat, a missing target, a stale change, a change
// without effect. A target not stored yet is not waited for: its change is dropped.
// Fails with "client.protocol" for a time that is not RFC 3339, before anything is read, and
// with "e2e.local" for a store failure (what the call wrote before it stays). Callers hold the
// engine lock, so calls never overlap; each store step is its own statement, and the change's
// guards keep a deletion made in between from being undone.
core::CoreResult<bool> e2e_store_inbox_messages(const HistoryAccount& account,
                                                const DecryptedItem& item);

// The stored body of a change's target: none when there is no row, the row is deleted, or its
// body does not read (that last with the warning "a local message did not parse").
core::CoreResult<std::optional<core::Content>> e2e_load_target_content(
    const HistoryAccount& account, const core::Uuid& message_id);

}  // namespace zelto::e2e
