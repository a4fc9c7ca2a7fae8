#pragma once
// After a restart the outbox need not hold the encrypted texts this device journaled and the
// server has not taken yet: once per sign-in they are put back into their chats as waiting
// entries, until the journal's replay posts them and the sent copy replaces them.

#include <atomic>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Opens the engine when needed and reads the journal under the engine lock, then adds, under the
// core lock, an entry for each journaled text whose client message id the outbox does not hold,
// and tells each chat that got one. Sets `shown` once the journal was read, also when it held
// nothing; every failure ends it quietly with `shown` left unset, so the next call tries again.
// Files, polls and changes are not shown: their rows stay journaled.
boost::asio::awaitable<void> e2e_show_journaled_messages(chat::CoreClient& client,
                                                         std::shared_ptr<E2eEngine> engine,
                                                         std::atomic<bool>& shown);

}  // namespace zelto::e2e
