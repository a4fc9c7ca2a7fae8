/*
 * Holds the old device in `joined` until its own group lists show the new device, or the time is
 * up, then moves the session to `sending` and runs the first sending step in the same call. It
 * sleeps nowhere: a call looks once and answers, so the waiting is made of repeated calls measured
 * from `joined_at`.
 */
#include "core/e2e/link/link_join_wait.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/base/log.hpp"
#include "core/e2e/group_member_devices.hpp"
#include "core/e2e/link/link_history_page.hpp"
#include "core/e2e/link/link_history_rows.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// The id is copied out and the lock let go on return, so the group listings that follow do not run
// under it.
boost::asio::awaitable<std::optional<core::Uuid>> engine_user(E2eEngine& engine) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return std::nullopt;
  co_return state->user_id;
}

// Whether every joined chat whose group this device knows lists the new device.
boost::asio::awaitable<bool> in_every_chat(E2eEngine& engine, const OldLinkSession& session) {
  auto asking = engine_user(engine);
  const std::optional<core::Uuid> user = co_await std::move(asking);
  for (const core::Uuid& chat : session.joined_chats) {
    auto listing = e2e_group_member_devices(engine, chat);
    const auto members = co_await std::move(listing);
    // No group here (or none that reads): nothing to wait for in this chat.
    if (!members) continue;
    // Without an open state the pair to look for is unknown, which counts as not there yet.
    if (!user) co_return false;
    const std::pair<core::Uuid, core::Uuid> wanted{*user, session.new_device_id};
    if (std::find(members->begin(), members->end(), wanted) == members->end()) co_return false;
  }
  co_return true;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<LinkPhase>> link_old_wait_for_joins(
    E2eEngine& engine, std::string_view token, OldLinkSession& session) {
  auto asking = in_every_chat(engine, session);
  if (!co_await std::move(asking)) {
    const auto now = engine.clock().steady_now();
    const auto waited = now > session.joined_at ? now - session.joined_at : core::Clock::duration{};
    // Whole seconds are compared: 29.9 s floors to 29 and still waits, 30.0 s sends.
    if (std::chrono::floor<std::chrono::seconds>(waited) < link_join_wait_limit) {
      co_return LinkPhase::joined;
    }
    core::log::info(log_target, "the new computer is not in every chat yet; sending anyway");
  }
  auto counting = link_history_count(engine);
  auto total = co_await std::move(counting);
  if (!total) co_return core::fail(std::move(total).error());
  session.moved_total = *total;
  session.stage = OldLinkStage::sending;
  // Silence is measured from here, so the time spent waiting for the joins does not count against
  // the sending.
  session.last_progress_at = engine.clock().steady_now();
  auto sending = e2e_link_history_page(engine, token, session);
  co_return co_await std::move(sending);
}

}  // namespace zelto::e2e
