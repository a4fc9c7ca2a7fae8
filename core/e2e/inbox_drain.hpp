#pragma once
// Moving what the group encryption client decrypted from one inbox page (its `e2e_inbox` rows)
// into the local history, before the page is acknowledged: each message is checked against the
// server item that carried it (sender, chat, ids), decoded, weighed by the payload policy and
// stored; its row then goes. Only the message rows of the page's own entries are read: a row
// whose item is not on the page waits for the page that carries it, so nothing is acknowledged
// before it is stored (rows of the other kinds, membership events, are deleted by any drain).
// Runs inside the inbox sync with the engine lock held, and never waits.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/inbox_history.hpp"
#include "core/e2e/inbox_records.hpp"

namespace zelto::e2e {

// A page's items by entry key (a later item of a key replacing an earlier one).
using InboxPageItems = std::unordered_map<std::string, Item>;

// The (chat, message) pairs whose storing changed the history, in row order. A refused row is
// logged and deleted; the drain stops, deleting none of its rows, when the state database or
// the history fails, or an item's time does not read ("client.protocol").
core::CoreResult<std::vector<std::pair<core::Uuid, core::Uuid>>> e2e_inbox_drain(
    EngineState& state, InboxHistory& history, const InboxPageItems& items);

}  // namespace zelto::e2e
