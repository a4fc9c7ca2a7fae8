#pragma once
// Opening the signed-in account's encryption state on this computer: once per account and
// device, reused while they stay signed in.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// The engine whose slot now holds the state of the signed-in account and this device; the lock
// is not held on return. The first open of an account makes its folder, reads the key service's
// configuration, opens "e2e.db" (a file of another key is removed and one empty state made in
// its place) and posts journaled work again. Errors: "e2e.unavailable" without an engine, a
// token or an account; "e2e.no_device" without this computer's device id; "client.storage" when
// the folder or a wrong-key file cannot be dealt with; a state that does not open, "e2e.local".
boost::asio::awaitable<core::CoreResult<std::shared_ptr<E2eEngine>>> e2e_engine_open(
    std::shared_ptr<E2eEngine> engine);

}  // namespace zelto::e2e
