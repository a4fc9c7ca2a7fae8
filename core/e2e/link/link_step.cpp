/*
 * Runs one step of the new device's link and then does the work its phase calls for. The run goes
 * through an authorised call; joining the chats and the sync pass start after that call has ended.
 * A failed run is returned as it came, with neither of them started.
 */
#include "core/e2e/link/link_step.hpp"

#include <utility>

#include "core/base/log.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link/link_join_chats.hpp"
#include "core/e2e/link/link_new_run.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

}  // namespace

boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_step(chat::CoreClient& client,
                                                                  EnginePort& e2e) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  E2eEngine& engine = **opened;

  auto start = [&engine](const base::SecretString& token) {
    return e2e_link_new_run(engine, token.clone());
  };
  auto running = e2e_authorised(engine.session(), std::move(start));
  core::CoreResult<LinkPhase> phase = co_await std::move(running);
  if (!phase) co_return phase;

  if (*phase == LinkPhase::joining) {
    auto joining = e2e_link_join_chats(client, engine);
    if (auto joined = co_await std::move(joining); !joined) {
      core::log::info(log_target, "chats not joined yet",
                      {{"error", core::err_code(joined.error())}});
    }
    co_return LinkPhase::moving;
  }
  // A partial link counts here too, since the account key had already come when the history broke
  // off.
  if (*phase == LinkPhase::done || *phase == LinkPhase::partial) {
    e2e.sync_state().account_key_changed();
    auto syncing = e2e.sync(client);
    // The result of the pass is not looked at: the link is over either way, and its phase is the
    // answer.
    co_await std::move(syncing);
  }
  co_return phase;
}

}  // namespace zelto::e2e
