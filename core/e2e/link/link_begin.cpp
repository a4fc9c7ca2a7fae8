/*
 * Starts a link from the new device's side. It reads its ids under the engine lock, creates the
 * link request, draws a code, posts the handshake's first message made with that code, and stores
 * the session last. The code itself is not put into a request here; it goes back to the caller to
 * be shown.
 */
#include "core/e2e/link/link_begin.hpp"

#include <utility>

#include "chat-e2e/formats/link_code.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link/link_context_text.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

struct Ids {
  core::Uuid user_id;
  core::Uuid device_id;
};

boost::asio::awaitable<core::CoreResult<LinkBegun>> begin_with(E2eEngine& engine,
                                                               base::SecretString token,
                                                               base::RandomSource& random) {
  // The ids are copied out so that the engine lock is not held across the requests below. Still
  // empty after the block means the engine had no state.
  std::optional<Ids> ids;
  {
    EngineGuard guard = co_await e2e_engine_lock(engine);
    if (EngineState* state = guard.state()) ids = Ids{state->user_id, state->device_id};
  }
  if (!ids) co_return core::fail(core::CoreError::wrong_state());

  auto creating = api_e2e_link_create(engine.api(), token.view());
  auto link = co_await std::move(creating);
  if (!link) co_return core::fail(std::move(link).error());

  auto code = chat_e2e::link_code_new(random);
  if (!code.ok()) co_return core::fail(e2e_error_to_core(code.error()));
  // The link's id comes from the server, so the handshake can start only once the link exists. The
  // old device rebuilds this context from the same link, user and device ids when it answers.
  const LinkContextText context(link->id, ids->user_id, ids->device_id);
  auto started = chat_e2e::link_start(code.value().view(), context.view(), random);
  if (!started.ok()) co_return core::fail(e2e_error_to_core(started.error()));

  auto posting =
      api_e2e_link_post_frame(engine.api(), token.view(), link->id, started.value().message);
  if (auto posted = co_await std::move(posting); !posted) {
    co_return core::fail(std::move(posted).error());
  }

  link_progress_set(engine, 0, 0);
  NewLinkSession session;
  session.handshake.emplace(std::move(started.value().handshake));
  // Taken from the steady clock, so a change of the computer's wall time does not distort the time
  // since the last progress.
  session.last_progress_at = engine.clock().steady_now();
  session.link_id = link->id;
  session.user_id = ids->user_id;
  session.device_id = ids->device_id;
  {
    // The session is complete before the lock is taken, so the slot is held just for the
    // assignment.
    auto held = co_await engine.new_link.lock();
    held.session() = std::move(session);
  }
  co_return LinkBegun{link->id, std::move(code).value(), std::move(link->expires_at)};
}

}  // namespace

// `random` is kept by reference across suspensions, so the caller has to keep it alive until the
// call has ended.
boost::asio::awaitable<core::CoreResult<LinkBegun>> e2e_link_begin(
    std::shared_ptr<E2eEngine> engine, base::RandomSource& random) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  E2eEngine& open_engine = **opened;
  auto start = [&open_engine, &random](const base::SecretString& token) {
    return begin_with(open_engine, token.clone(), random);
  };
  auto beginning = e2e_authorised(open_engine.session(), std::move(start));
  co_return co_await std::move(beginning);
}

}  // namespace zelto::e2e
