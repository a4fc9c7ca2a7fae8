/*
 * Cancels the new device's link and, when its session already had the key, goes on to bring the
 * encrypted chats in. The session is taken out of its slot and its request deleted; then the
 * conversation list is refreshed, the chats are rejoined and a sync pass runs. Failures of the
 * refresh and the rejoin are only logged, and the answer stays true.
 */
#include "core/e2e/link/link_cancel.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/e2e/chat_group_sync.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

boost::asio::awaitable<core::CoreResult<bool>> cancel_with(E2eEngine& engine,
                                                           base::SecretString token) {
  auto cancelling = e2e_link_cancel_session(engine, token.view());
  co_return co_await std::move(cancelling);
}

boost::asio::awaitable<core::CoreResult<void>> rejoin_with(E2eEngine& engine,
                                                           base::SecretString token,
                                                           std::vector<core::Uuid> chats) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  // Nothing of the rejoin's outcome is read here, so success means only that the engine was open
  // and the attempt was made.
  auto rejoining = e2e_rejoin_chat(engine, *state, token.view(), std::move(chats));
  co_await std::move(rejoining);
  co_return core::CoreResult<void>{};
}

}  // namespace

// Answers whether the session had the key, which tells the caller if there are chats to rejoin.
// Without a session it answers false and sends nothing, so a second cancel ends there.
boost::asio::awaitable<bool> e2e_link_cancel_session(E2eEngine& engine, std::string_view token) {
  std::optional<NewLinkSession> session;
  {
    auto held = co_await engine.new_link.lock();
    session = std::move(held.session());
    // The moved-from optional still counts as engaged; the reset is what lets the next caller see
    // an empty slot.
    held.session().reset();
  }
  if (!session) co_return false;
  auto deleting = api_e2e_link_delete(engine.api(), token, session->link_id);
  (void)co_await std::move(deleting);
  const bool had_key = session->has_key;
  // Without a key the hold is left as it is.
  if (had_key) link_hold_set(engine, false);
  co_return had_key;
}

boost::asio::awaitable<core::CoreResult<bool>> e2e_link_cancel(chat::CoreClient& client,
                                                               EnginePort& e2e) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  E2eEngine& engine = **opened;

  auto start = [&engine](const base::SecretString& token) {
    return cancel_with(engine, token.clone());
  };
  auto cancelling = e2e_authorised(engine.session(), std::move(start));
  auto had_key = co_await std::move(cancelling);
  // A failed call and a plain false both end here; the first test keeps the second from reading a
  // value that is not there.
  if (!had_key || !*had_key) co_return had_key;

  auto refreshing = chat::chat_refresh_list(client);
  if (auto refreshed = co_await std::move(refreshing); !refreshed) {
    core::log::info(log_target, "conversations not refreshed",
                    {{"error", core::err_code(refreshed.error())}});
  }
  // Collected after the refresh so that chats it brought in are included. After a failed refresh
  // the ids come from whatever list the client holds.
  std::vector<core::Uuid> chats = chat::e2e_chat_encrypted_ids(client);
  auto rejoin = [&engine, chats = std::move(chats)](const base::SecretString& token) mutable {
    return rejoin_with(engine, token.clone(), std::move(chats));
  };
  auto rejoining = e2e_authorised(engine.session(), std::move(rejoin));
  if (auto rejoined = co_await std::move(rejoining); !rejoined) {
    core::log::info(log_target, "chats not joined yet",
                    {{"error", core::err_code(rejoined.error())}});
  }
  // Noted before the sync pass starts, so that the pass already runs with the change on record.
  e2e.sync_state().account_key_changed();
  auto syncing = e2e.sync(client);
  co_await std::move(syncing);
  co_return true;
}

}  // namespace zelto::e2e
