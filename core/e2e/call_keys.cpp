/*
 * Derives a call's media keys under the engine lock and repacks them for the chat side, with this
 * device's own identity, the epoch and one entry for each derived device key.
 */
#include "core/e2e/call_keys.hpp"

#include <string>
#include <utility>

#include "chat-e2e/client/call_keys.hpp"
#include "core/e2e/engine_errors.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<std::optional<chat::OwnCallKeys>>> client_call_keys(
    E2eEngine& engine, core::Uuid conversation_id, core::Uuid call_id) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  auto derived =
      chat_e2e::client_call_keys(state->client, conversation_id.to_string(), call_id.to_string());
  if (!derived.ok()) co_return core::fail(e2e_error_to_core(derived.error()));
  if (!derived.value()) co_return std::optional<chat::OwnCallKeys>();

  chat_e2e::CallKeySet& set = *derived.value();
  chat::OwnCallKeys own;
  own.own_identity = state->user_id.to_string() + ":" + state->device_id.to_string();
  own.keys.call_id = call_id;
  own.keys.epoch = set.epoch;
  // The remainder keeps the index between 0 and 15, so it comes round again: epochs 2 and 18 both
  // give 2, and only the epoch tells them apart.
  own.keys.key_index = static_cast<std::uint8_t>(set.epoch % 16);
  for (chat_e2e::CallDeviceKey& device : set.keys) {
    // The key bytes are copied into a wiping buffer here, while the identity is moved out of the
    // derived set.
    own.keys.keys.push_back(
        core::CallKeyEntry{std::move(device.identity),
                           base::WipingVector<std::uint8_t>(device.key.begin(), device.key.end())});
  }
  co_return std::optional<chat::OwnCallKeys>(std::move(own));
}

}  // namespace zelto::e2e
