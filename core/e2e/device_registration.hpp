#pragma once
// Registering this device with the key service (POST v1/e2e/devices): its identity in the
// encryption state, made once, and its signature key certified by the account key.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/account_key.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// The caller holds the engine lock and made `account_key` from the account seed. A stored
// identity of another user or device is "e2e.local" and nothing is sent; a device without an
// identity settles its suite first (see e2e_settle_suite) and then makes one, which stays when
// the request fails. Running it again sends the same key and certificate.
boost::asio::awaitable<core::CoreResult<void>> e2e_register_device(
    E2eEngine& engine, EngineState& state, std::string_view token,
    const chat_e2e::AccountKey& account_key);

}  // namespace zelto::e2e
