/*
 * Registers the device under an account key, then stores that key in the client's state, reporting
 * the first failure.
 */
#include "core/e2e/account_key_keep.hpp"

#include <utility>

#include "chat-e2e/client/trust_store.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<void>> e2e_keep_account_key(
    E2eEngine& engine, EngineState& state, std::string_view token,
    const chat_e2e::AccountKey& key) {
  // Registration comes first, so when it fails the key is not stored and the device does not hold
  // a key it is not registered under.
  auto registering = e2e_register_device(engine, state, token, key);
  if (auto registered = co_await std::move(registering); !registered) {
    co_return core::fail(std::move(registered).error());
  }
  if (auto stored = chat_e2e::trust_store_account_key(state.client, key); !stored.ok()) {
    co_return core::fail(e2e_error_to_core(stored.error()));
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
