/*
 * Works out this device's encryption status from three server answers and the local identity, then
 * leaves the verdict to a pure function that does no requests. A status check opens the engine,
 * reads and notes the configuration, takes the device's identity under the engine lock, and only
 * then asks for the recovery blob and the directory entry. e2e_required reuses that check for its
 * side effect on the engine's configuration flags.
 */
#include "core/e2e/chat_status.hpp"

#include <algorithm>
#include <utility>

#include "chat-e2e/client/device_signer.hpp"
#include "core/e2e/e2e_config.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_suite.hpp"
#include "core/e2e/recovery.hpp"

namespace zelto::e2e {

namespace {

struct OwnDevice {
  core::Uuid user;
  core::Uuid device;
  std::optional<crypto::Bytes> signature_key;
};

// A key that cannot be read (no identity yet among the reasons) counts as none.
boost::asio::awaitable<core::CoreResult<OwnDevice>> own_device(E2eEngine& engine) {
  // The guard lives only as long as this coroutine. The identity is copied out, so the lock is not
  // held by it while check makes its later requests.
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  OwnDevice own{state->user_id, state->device_id, std::nullopt};
  auto key = chat_e2e::client_signature_public_key(state->client);
  if (key.ok()) own.signature_key = std::move(key).value();
  co_return own;
}

boost::asio::awaitable<core::CoreResult<E2eStatus>> check(E2eEngine& engine,
                                                          base::SecretString token) {
  auto configuring = api_e2e_config(engine.api(), token.view());
  auto config = co_await std::move(configuring);
  if (!config) co_return core::fail(std::move(config).error());
  // Noted before the mode is looked at, so a server with encryption off is recorded as read too.
  e2e_note_config(engine, *config);
  if (config->mode == EncryptMode::off) {
    co_return core::fail(core::err_from_code(code_server_unencrypted));
  }

  auto reading = own_device(engine);
  auto own = co_await std::move(reading);
  if (!own) co_return core::fail(std::move(own).error());
  auto asking = e2e_recovery_exists(engine.api(), token.view());
  auto recovery = co_await std::move(asking);
  if (!recovery) co_return core::fail(std::move(recovery).error());
  auto listing = api_e2e_user_devices(engine.api(), token.view(), own->user);
  auto directory = co_await std::move(listing);
  if (!directory) co_return core::fail(std::move(directory).error());
  co_return e2e_status_decide(*directory, own->device, own->signature_key, *recovery);
}

}  // namespace

std::string_view e2e_status_text(E2eStatus status) {
  switch (status) {
    case E2eStatus::off:
      return "off";
    case E2eStatus::needs_setup:
      return "needs_setup";
    case E2eStatus::needs_recovery:
      return "needs_recovery";
    case E2eStatus::ready:
      return "ready";
    case E2eStatus::replaced:
      return "replaced";
  }
  // Reached only for a value outside the enumerators, since each case returns.
  return "off";
}

// A device that is absent from both lists gives needs_recovery when a blob exists and needs_setup
// when not. A listed device with the matching key gives ready with a blob, and needs_setup without
// one.
E2eStatus e2e_status_decide(const Directory& directory, const core::Uuid& device_id,
                            const std::optional<crypto::Bytes>& signature_key,
                            bool recovery_exists) {
  const auto is_this = [&](const Device& device) { return device.device_id == device_id; };
  // Must come before the search of the active devices, or a device found in both lists could pass
  // as ready.
  if (std::any_of(directory.revoked_devices.begin(), directory.revoked_devices.end(), is_this)) {
    return E2eStatus::replaced;
  }
  const auto listed = std::find_if(directory.devices.begin(), directory.devices.end(), is_this);
  if (listed == directory.devices.end()) {
    return recovery_exists ? E2eStatus::needs_recovery : E2eStatus::needs_setup;
  }
  // The test for a missing key comes first, because the comparison after it reads the optional.
  if (!signature_key || listed->signature_key != *signature_key) return E2eStatus::replaced;
  return recovery_exists ? E2eStatus::ready : E2eStatus::needs_setup;
}

boost::asio::awaitable<core::CoreResult<E2eStatus>> e2e_chat_status(
    std::shared_ptr<E2eEngine> engine) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  E2eEngine& held = *engine;
  // The check gets its own clone of the token, so it does not depend on how long the caller's
  // reference lives. The engine reference stays valid because this coroutine holds the shared
  // pointer until the check is done.
  auto checking = e2e_authorised(held.session(), [&held](const base::SecretString& token) {
    return check(held, token.clone());
  });
  co_return co_await std::move(checking);
}

boost::asio::awaitable<core::CoreResult<bool>> e2e_required(std::shared_ptr<E2eEngine> engine) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  // A failed status check is not an error here: only the flag read afterwards decides the answer.
  if (!engine->config_checked) {
    auto checking = e2e_chat_status(engine);
    (void)co_await std::move(checking);
  }
  co_return engine->config_read.load();
}

}  // namespace zelto::e2e
