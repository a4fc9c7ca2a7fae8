/*
 * Ends the old device's link: the session is taken out of its slot under the lock, and the link
 * request is deleted once the lock is released. With an empty slot no deletion is sent and the
 * answer is still success.
 */
#include "core/e2e/link/link_abort.hpp"

#include <optional>
#include <utility>

#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

boost::asio::awaitable<core::CoreResult<void>> abort_link(E2eEngine& engine,
                                                          base::SecretString token) {
  std::optional<OldLinkSession> taken;
  {
    auto locking = engine.old_link.lock();
    auto held = co_await std::move(locking);
    taken = std::move(held.session());
    // Moving from an optional leaves it engaged, so only the reset makes the slot read as empty;
    // without it the next step would run on a moved-from session.
    held.session().reset();
  }
  if (taken) {
    auto deleting = api_e2e_link_delete(engine.api(), token.view(), taken->link_id);
    (void)co_await std::move(deleting);
  }
  co_return core::CoreResult<void>{};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_abort(std::shared_ptr<E2eEngine> engine) {
  auto opening = e2e_engine_open(engine);
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  E2eEngine& held = *engine;
  auto start = [&held](const base::SecretString& token) { return abort_link(held, token.clone()); };
  auto aborting = e2e_authorised(held.session(), std::move(start));
  co_return co_await std::move(aborting);
}

}  // namespace zelto::e2e
