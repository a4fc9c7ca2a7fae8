/*
 * Gathers what the old device needs before it answers a link request, then builds and stores the
 * session that follows. The account key comes first, then the open request, then its frames, and
 * the first failure ends the run. Callers pass the result to old_link_session_for and the session
 * to old_link_keep.
 */
#include "core/e2e/link/link_request_ready.hpp"

#include <utility>

#include "core/e2e/link/link_account_key.hpp"
#include "core/e2e/link/link_requests.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<LinkRequestReady>> e2e_link_request_ready(
    E2eEngine& engine, const base::SecretString* words, std::string_view token,
    core::Uuid link_id) {
  auto readying = e2e_link_key_ready(engine, words, token);
  auto user_id = co_await std::move(readying);
  if (!user_id) co_return core::fail(std::move(user_id).error());
  const core::ApiClient& api = engine.api();

  auto looking = e2e_link_request_open(api, token, link_id);
  auto link = co_await std::move(looking);
  if (!link) co_return core::fail(std::move(link).error());
  // Asked for from 0, so the caller can see whether the device has already posted a start.
  auto fetching = api_e2e_link_frames(api, token, link_id, 0);
  auto frames = co_await std::move(fetching);
  if (!frames) co_return core::fail(std::move(frames).error());
  co_return LinkRequestReady{*user_id, std::move(link).value(), std::move(frames).value()};
}

OldLinkSession old_link_session_for(const E2eEngine& engine, const LinkRequestReady& ready) {
  OldLinkSession session;
  session.last_progress_at = engine.clock().steady_now();
  session.link_id = ready.link.id;
  session.new_device_id = ready.link.new_device_id;
  session.user_id = ready.user_id;
  return session;
}

boost::asio::awaitable<void> old_link_keep(E2eEngine& engine, OldLinkSession session) {
  link_progress_set(engine, 0, 0);
  auto locking = engine.old_link.lock();
  // Waits for the slot, so a step that still holds the earlier session finishes before it is
  // replaced.
  auto held = co_await std::move(locking);
  held.session() = std::move(session);
}

}  // namespace zelto::e2e
