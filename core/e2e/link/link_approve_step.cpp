/*
 * Moves the old device's link on by one bounded piece of work per call. The session's stage picks
 * the helper, and the phase it answers decides whether the session stays in its slot, is dropped,
 * or is dropped together with the link request. The command's entry point adds a sync pass and a
 * second step when the new device has just joined.
 */
#include "core/e2e/link/link_approve_step.hpp"

#include <utility>

#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link/link_history_page.hpp"
#include "core/e2e/link/link_join_wait.hpp"
#include "core/e2e/link/link_old_frames.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

boost::asio::awaitable<core::CoreResult<LinkPhase>> stage_work(E2eEngine& engine,
                                                               std::string_view token,
                                                               OldLinkSession& session) {
  switch (session.stage) {
    case OldLinkStage::awaiting_frames: {
      auto taking = link_old_take_frames(engine, token, session);
      co_return co_await std::move(taking);
    }
    case OldLinkStage::awaiting_joins: {
      auto waiting = link_old_wait_for_joins(engine, token, session);
      co_return co_await std::move(waiting);
    }
    case OldLinkStage::sending:
    case OldLinkStage::end_queued: {
      auto sending = e2e_link_history_page(engine, token, session);
      co_return co_await std::move(sending);
    }
  }
  co_return LinkPhase::ended;
}

// The phases after which another step is expected. A phase not listed here makes run_step drop the
// session, so a new one that should go on has to be added.
bool session_stays(LinkPhase phase) {
  return phase == LinkPhase::waiting || phase == LinkPhase::confirmed ||
         phase == LinkPhase::joined || phase == LinkPhase::moving;
}

boost::asio::awaitable<core::CoreResult<LinkPhase>> run_step(E2eEngine& engine,
                                                             base::SecretString token) {
  auto locking = engine.old_link.lock();
  auto held = co_await std::move(locking);
  // A reference into the locked slot: the stage changes the session in place, and `held` has to
  // outlive each use of it.
  std::optional<OldLinkSession>& slot = held.session();
  if (!slot) co_return LinkPhase::ended;

  auto working = stage_work(engine, token.view(), *slot);
  core::CoreResult<LinkPhase> outcome = co_await std::move(working);
  // Read before the slot is emptied, and after a failure too, so the progress keeps the counts the
  // link had reached.
  link_progress_set(engine, slot->moved_done, slot->moved_total);
  const bool failed = !outcome;
  if (!failed && session_stays(*outcome)) co_return outcome;
  // `failed` is tested first because a failed result has no phase to read. For example, `done`
  // skips the deletion and only empties the slot, while `wrong_code` deletes the request and then
  // empties it.
  if (failed || *outcome == LinkPhase::partial || *outcome == LinkPhase::wrong_code) {
    auto deleting = api_e2e_link_delete(engine.api(), token.view(), slot->link_id);
    (void)co_await std::move(deleting);
  }
  slot.reset();
  co_return outcome;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_approve_run(E2eEngine& engine) {
  auto start = [&engine](const base::SecretString& token) {
    return run_step(engine, token.clone());
  };
  auto stepping = e2e_authorised(engine.session(), std::move(start));
  co_return co_await std::move(stepping);
}

boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_approve_step(chat::CoreClient& client,
                                                                          EnginePort& e2e) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  E2eEngine& engine = **opened;

  auto stepping = e2e_link_approve_run(engine);
  auto phase = co_await std::move(stepping);
  if (!phase || *phase != LinkPhase::joined) co_return phase;

  // The new device's joins are commits this device has to read before it can tell who is in.
  auto syncing = e2e.sync(client);
  co_await std::move(syncing);
  // The first step has let go of the slot by now. If the link was aborted during the sync, this
  // step finds no session and answers `ended`.
  auto again = e2e_link_approve_run(engine);
  auto second = co_await std::move(again);
  if (second && *second == LinkPhase::joined) co_return LinkPhase::moving;
  co_return second;
}

}  // namespace zelto::e2e
