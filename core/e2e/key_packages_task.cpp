/*
 * Runs one key package top-up as a job whose failures end in the log and not with the caller. The
 * engine is opened first, then the work runs as an authorised call that takes the engine lock for
 * the whole top-up, its uploads included.
 */
#include "core/e2e/key_packages_task.hpp"

#include <utility>

#include "chat-e2e/client/device_signer.hpp"
#include "core/base/log.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/key_packages.hpp"

namespace zelto::e2e {

namespace {

boost::asio::awaitable<core::CoreResult<void>> top_up_locked(E2eEngine& engine,
                                                             base::SecretString token) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  // A device without its own identity counts as success, so the caller logs nothing and no upload
  // is made.
  if (!chat_e2e::client_own_identity(state->client).ok()) co_return core::CoreResult<void>{};
  auto topping_up = e2e_top_up_key_packages(engine, *state, token.view());
  co_return co_await std::move(topping_up);
}

}  // namespace

boost::asio::awaitable<void> e2e_key_packages_task(chat::CoreClient& client,
                                                   std::shared_ptr<E2eEngine> engine) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return;
  E2eEngine& held = *engine;
  auto start = [&held](const base::SecretString& token) {
    // The clone lives in the coroutine's own frame, so views of it hold across each suspension.
    return top_up_locked(held, token.clone());
  };
  auto topping_up = e2e_authorised(client.session(), std::move(start));
  auto topped_up = co_await std::move(topping_up);
  if (!topped_up) {
    core::log::info("e2e", "key packages not topped up",
                    {{"code", core::err_code(topped_up.error())}});
  }
}

}  // namespace zelto::e2e
