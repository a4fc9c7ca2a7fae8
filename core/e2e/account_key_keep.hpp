#pragma once
// A device that has just been handed the account key (from the recovery words, or by another
// device of the person) takes it on: registered under it with the key service, then keeping it
// in its encryption state. Both roads do it the same way.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/account_key.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Registers this device under `key` (see e2e_register_device), then stores the key and pins it
// as the account's own. The caller holds the engine lock and has checked the key against the
// directory. Errors: the registration's; storing, through e2e_error_to_core. A registration that
// went through stays when storing fails.
boost::asio::awaitable<core::CoreResult<void>> e2e_keep_account_key(
    E2eEngine& engine, EngineState& state, std::string_view token, const chat_e2e::AccountKey& key);

}  // namespace zelto::e2e
