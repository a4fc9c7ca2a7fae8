/*
 * Takes the account key in a fixed order under one engine lock: compare it with the directory,
 * keep it, set the inbox hold, mark the session, top up key packages. A failure before the mark
 * leaves `has_key` as it was, and `e2e_link_new_run` then ends the link with that error.
 */
#include "core/e2e/link/link_key_received.hpp"

#include <algorithm>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/e2e/account_key_keep.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/key_packages.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";
constexpr std::size_t account_public_key_bytes = 32;

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_take_account_key(
    NewLinkSession& session, E2eEngine& engine, std::string_view token,
    const chat_e2e::AccountKey& key) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());

  auto listing = api_e2e_user_devices(engine.api(), token, state->user_id);
  auto directory = co_await std::move(listing);
  if (!directory) co_return core::fail(std::move(directory).error());
  if (!directory->account_key) {
    co_return core::fail(core::err_from_code(core::codes::e2e_no_recovery));
  }
  const crypto::Bytes& listed = directory->account_key->public_key;
  // The length is checked as well as the bytes, and before anything is kept, so a key other than
  // the listed one is not stored.
  if (listed.size() != account_public_key_bytes ||
      !std::equal(listed.begin(), listed.end(), key.public_key.begin(), key.public_key.end())) {
    co_return core::fail(core::err_from_code(core::codes::e2e_link_broken));
  }

  auto keeping = e2e_keep_account_key(engine, *state, token, key);
  auto kept = co_await std::move(keeping);
  if (!kept) co_return core::fail(std::move(kept).error());
  link_hold_set(engine, true);
  // From here on `e2e_link_new_run` turns a failed step into `partial`, since the device has its
  // key.
  session.has_key = true;

  auto topping_up = e2e_top_up_key_packages(engine, *state, token);
  if (auto topped_up = co_await std::move(topping_up); !topped_up) {
    core::log::warn(log_target, "key packages not topped up",
                    {{"error", core::err_code(topped_up.error())}});
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
