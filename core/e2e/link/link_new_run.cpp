/*
 * Runs one step of the new device's link: posts what is queued, fetches the frames after the last
 * one seen and takes them in order. The first frame answers the handshake and yields the channel;
 * later ones are opened on it and bring the account key, then history pages, then the end. After
 * the key the step stops at `joining` until `e2e_link_join_chats` has marked the session moving.
 * `e2e_link_new_run` holds the session throughout and alone decides whether it stays, is deleted
 * on the server or is dropped.
 */
#include "core/e2e/link/link_new_run.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "base/overloaded.hpp"
#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/formats/link_message.hpp"
#include "chat-e2e/formats/link_moved.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/link/link_key_received.hpp"
#include "core/e2e/link/link_store_page.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

using StepResult = core::CoreResult<LinkPhase>;

// For frames that open or arrive properly but bring something that is not due, such as a second
// key or a page before the join.
core::Unexpected<core::CoreError> broken() {
  return core::fail(core::err_from_code(core::codes::e2e_link_broken));
}

bool link_gone(const core::CoreError& error) {
  return core::err_code(error) == core::codes::e2e_link_not_found;
}

// A refusal of the server that a later try would meet again: any 4xx but 429.
bool refused_for_good(const core::CoreError& error) {
  const auto* api = error.get_if<core::CoreError::Api>();
  return api && api->status >= 400 && api->status <= 499 && api->status != 429;
}

// The old device's answer to the link start: the confirmation posted at once and the channel
// kept, or `wrong_code`.
boost::asio::awaitable<StepResult> take_answer(NewLinkSession& session, E2eEngine& engine,
                                               std::string_view token, crypto::BytesView answer) {
  // Needs `handshake` set, which `step_session` checks. It is moved out and cleared first, so one
  // handshake meets one answer, whether that is accepted or not.
  chat_e2e::LinkHandshake handshake = std::move(*session.handshake);
  session.handshake.reset();
  auto accepted = chat_e2e::link_answer_accept(std::move(handshake), answer);
  if (!accepted.ok()) {
    if (accepted.error().kind() == chat_e2e::E2eError::Kind::LinkCodeMismatch) {
      co_return LinkPhase::wrong_code;
    }
    co_return core::fail(e2e_error_to_core(accepted.error()));
  }
  auto posting =
      api_e2e_link_post_frame(engine.api(), token, session.link_id, accepted.value().confirmation);
  // The channel is kept after the confirmation is posted; a failed post leaves the session without
  // one, and the caller then drops it.
  if (auto posted = co_await std::move(posting); !posted) {
    co_return core::fail(std::move(posted).error());
  }
  session.channel.emplace(std::move(accepted.value().channel));
  co_return LinkPhase::confirmed;
}

// One history move record from the old device: only pages are stored.
boost::asio::awaitable<core::CoreResult<void>> take_data(NewLinkSession& session, E2eEngine& engine,
                                                         chat_e2e::LinkData data) {
  auto record = chat_e2e::moved_read(data.data);
  if (!record.ok()) co_return broken();
  // The join record is also a move record, but it goes from the new device to the old one, so here
  // it counts as broken.
  auto* page = std::get_if<chat_e2e::MovedPage>(&record.value());
  if (!page) co_return broken();
  auto storing = e2e_link_store_page(session, engine, std::move(*page));
  co_return co_await std::move(storing);
}

// What a frame opened on the channel brings. Answers the phase the step stops at, or none to go
// on with the next frame.
using FrameOutcome = core::CoreResult<std::optional<LinkPhase>>;

boost::asio::awaitable<FrameOutcome> take_sealed(NewLinkSession& session, E2eEngine& engine,
                                                 std::string_view token, crypto::BytesView blob) {
  // Needs `channel` set, which the caller has checked.
  auto opened = chat_e2e::link_frame_open(*session.channel, blob);
  if (!opened.ok()) co_return core::fail(e2e_error_to_core(opened.error()));
  if (std::holds_alternative<chat_e2e::LinkEnd>(opened.value())) {
    // An end before the join was announced would pass for a finished move with no history sent.
    if (!session.moving) co_return broken();
    co_return std::optional<LinkPhase>(LinkPhase::done);
  }
  auto& message = std::get<chat_e2e::LinkMessage>(opened.value());
  if (auto* seed = std::get_if<chat_e2e::LinkAccountSeed>(&message)) {
    // The key is taken once; a second one would run the registering and storing again.
    if (session.has_key) co_return broken();
    auto taking = e2e_link_take_account_key(session, engine, token, seed->key);
    if (auto taken = co_await std::move(taking); !taken)
      co_return core::fail(std::move(taken).error());
    // Stops the step even if more frames were fetched. `after_seq` stands on this frame, so the
    // next fetch brings the rest.
    co_return std::optional<LinkPhase>(LinkPhase::joining);
  }
  // This notice is what the new device itself sends, so it is not due from the other side.
  if (std::holds_alternative<chat_e2e::LinkJoinDone>(message)) co_return broken();
  if (!session.moving) co_return broken();
  auto storing = take_data(session, engine, std::move(std::get<chat_e2e::LinkData>(message)));
  if (auto stored = co_await std::move(storing); !stored)
    co_return core::fail(std::move(stored).error());
  co_return std::optional<LinkPhase>{};
}

// Everything a step does between taking the slot and settling the session.
boost::asio::awaitable<StepResult> step_session(NewLinkSession& session, E2eEngine& engine,
                                                std::string_view token) {
  if (!session.handshake && !session.channel) co_return LinkPhase::waiting;
  // Nothing is fetched until the join is announced, as pages taken before that would be refused as
  // broken.
  if (session.has_key && !session.moving) co_return LinkPhase::joining;

  // Frames left over from a failed announcement go out before reading, since the old device starts
  // sending when it has them. A post that may work later does not keep the step from reading.
  if (session.moving) {
    auto posting = e2e_link_post_queued(engine.api(), token, session.link_id, session.outgoing);
    if (auto posted = co_await std::move(posting); !posted) {
      if (link_gone(posted.error())) co_return LinkPhase::partial;
      if (refused_for_good(posted.error())) co_return core::fail(std::move(posted).error());
      core::log::info(log_target, "a link frame was not posted yet",
                      {{"error", core::err_code(posted.error())}});
    }
  }

  auto fetching = api_e2e_link_frames(engine.api(), token, session.link_id, session.after_seq);
  auto frames = co_await std::move(fetching);
  if (!frames) {
    if (link_gone(frames.error())) {
      // A request that is gone before the key came leaves nothing to keep (`ended`); after it, the
      // device is usable and only history is missing (`partial`).
      co_return session.has_key ? LinkPhase::partial : LinkPhase::ended;
    }
    // Before the move a failed fetch is the step's error. During it, the failure is logged and the
    // silence limit decides when to give up.
    if (!session.moving) co_return core::fail(std::move(frames).error());
    core::log::info(log_target, "history not read this time",
                    {{"error", core::err_code(frames.error())}});
    co_return link_silence_phase(engine.clock(), session.last_progress_at);
  }

  LinkPhase phase = session.moving ? LinkPhase::moving : LinkPhase::waiting;
  for (LinkFrame& frame : frames->items) {
    // Moved on before the repeat test, so a repeated frame is not fetched again.
    session.after_seq = frame.seq;
    // A frame equal to the one just before it is skipped: of A, A, B the second A is not opened
    // again. A repeat does not count as progress either.
    if (session.last_blob && *session.last_blob == frame.blob) continue;
    session.last_blob = frame.blob;
    session.last_progress_at = engine.clock().steady_now();

    if (session.handshake) {
      auto answering = take_answer(session, engine, token, frame.blob);
      auto answered = co_await std::move(answering);
      // A wrong code or an error ends the step here; after `confirmed` the loop goes on, and
      // further frames of the same fetch are opened on the new channel.
      if (!answered || *answered != LinkPhase::confirmed) co_return answered;
      phase = LinkPhase::confirmed;
      continue;
    }
    if (!session.channel) co_return core::fail(core::CoreError::wrong_state());
    auto taking = take_sealed(session, engine, token, frame.blob);
    auto taken = co_await std::move(taking);
    if (!taken) co_return core::fail(std::move(taken).error());
    if (*taken) co_return **taken;
    phase = LinkPhase::moving;
  }
  // With no new frame `last_progress_at` is still the old one, so a long silence turns into
  // `partial` here.
  if (session.moving && phase == LinkPhase::moving) {
    co_return link_silence_phase(engine.clock(), session.last_progress_at);
  }
  co_return phase;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<LinkPhase>> e2e_link_new_run(E2eEngine& engine,
                                                                     base::SecretString token) {
  // Held to the end of the step, so joining the chats cannot change the session between two
  // frames.
  auto held = co_await engine.new_link.lock();
  std::optional<NewLinkSession>& slot = held.session();
  if (!slot) co_return LinkPhase::ended;
  NewLinkSession& session = *slot;

  auto stepping = step_session(session, engine, token.view());
  StepResult result = co_await std::move(stepping);

  // Once the key is held, a failure costs history but not the device: a broken page, for example,
  // is logged and answered as `partial`, which also ends the session below.
  if (!result && session.has_key) {
    core::log::warn(log_target, "the history did not all come over",
                    {{"error", core::err_code(result.error())}});
    result = LinkPhase::partial;
  }
  // Published after failed steps as well, and before the slot is cleared, because `session` refers
  // into it.
  link_progress_set(engine, session.moved_done, session.moved_total);

  // `ended` is left out because the server has no request to delete any more; the session is still
  // dropped below.
  const bool ends_here = !result || *result == LinkPhase::done || *result == LinkPhase::partial ||
                         *result == LinkPhase::wrong_code;
  if (ends_here) {
    auto deleting = api_e2e_link_delete(engine.api(), token.view(), session.link_id);
    (void)co_await std::move(deleting);
  }
  if (ends_here || (result && *result == LinkPhase::ended)) {
    // The hold stays on while a session with the key goes on, and is lifted when that session
    // leaves. `has_key` must be read before the reset destroys the session.
    if (session.has_key) link_hold_set(engine, false);
    slot.reset();
  } else if (session.has_key) {
    link_hold_set(engine, true);
  }
  co_return result;
}

}  // namespace zelto::e2e
