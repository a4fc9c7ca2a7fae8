/*
 * Polls the new device's frames and moves the old device's session through the handshake, whose
 * position is told by which optional is set: the code, then the keys, then the channel.
 * answer_start turns the code into keys, check_confirmation turns the keys into a channel and
 * posts the account key, and open_message reads what comes over that channel. Frames are handled
 * in the order they were fetched, so one call can pass through several of these steps. The
 * session's after_seq and last_blob carry the reading position from one poll to the next.
 */
#include "core/e2e/link/link_old_frames.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "base/random.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/formats/link_moved.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/link/link_context_text.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

// With nothing kept the answer is false, so a first frame is never taken for a repeat. This form
// of std::equal compares the lengths too: a blob that only begins with the kept bytes counts as
// different.
bool same_bytes(const std::optional<crypto::Bytes>& kept, const crypto::Bytes& blob) {
  return kept && std::equal(kept->begin(), kept->end(), blob.begin(), blob.end());
}

// The phone's start, answered with the code this device made; the code is gone afterwards.
boost::asio::awaitable<core::CoreResult<void>> answer_start(E2eEngine& engine,
                                                            std::string_view token,
                                                            OldLinkSession& session,
                                                            const crypto::Bytes& start) {
  // Taken out before anything can fail, so one code serves one answer at most. The reset is needed
  // because moving from the value leaves the optional set, and the loop would then read the next
  // frame as another start.
  const base::SecretString code = std::move(*session.code);
  session.code.reset();
  const LinkContextText context(session.link_id, session.user_id, session.new_device_id);
  base::SystemRandom random;
  auto answered = chat_e2e::link_answer(code.view(), context.view(), start, random);
  if (!answered.ok()) co_return core::fail(e2e_error_to_core(answered.error()));
  auto posting =
      api_e2e_link_post_frame(engine.api(), token, session.link_id, answered.value().message);
  if (auto posted = co_await std::move(posting); !posted) {
    co_return core::fail(std::move(posted).error());
  }
  // Stored only once the answer is posted; from here on the loop reads the next new frame as the
  // confirmation.
  session.keys.emplace(std::move(answered.value().keys));
  session.last_progress_at = engine.clock().steady_now();
  co_return core::CoreResult<void>{};
}

// The account key sealed as the channel's first message, under the engine lock.
boost::asio::awaitable<core::CoreResult<crypto::Bytes>> seal_account_key(
    E2eEngine& engine, chat_e2e::LinkChannel& channel) {
  // The guard covers loading the key and sealing it, and is gone when this returns. The caller
  // posts the sealed frame afterwards, so the engine lock is not held during the network call.
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  auto key = chat_e2e::trust_load_account_key(state->client);
  if (!key.ok()) co_return core::fail(e2e_error_to_core(key.error()));
  // Loading can succeed and still find no key on this device; that is answered apart from a failed
  // load, as a need for the recovery words.
  if (!key.value()) co_return coded(core::codes::e2e_need_recovery_words);
  auto sealed =
      chat_e2e::link_frame_send(channel, chat_e2e::LinkAccountSeed{std::move(*key.value())});
  if (!sealed.ok()) co_return core::fail(e2e_error_to_core(sealed.error()));
  co_return std::move(sealed).value();
}

enum class Confirmation { sent, wrong_code };

// The new device's confirmation checked against the keys of the answer, which go whatever the
// outcome; once it verifies the account key is posted and the channel kept.
boost::asio::awaitable<core::CoreResult<Confirmation>> check_confirmation(
    E2eEngine& engine, std::string_view token, OldLinkSession& session,
    const crypto::Bytes& confirmation) {
  chat_e2e::LinkKeys keys = std::move(*session.keys);
  session.keys.reset();
  auto checked = chat_e2e::link_confirmation_check(std::move(keys), confirmation);
  if (!checked.ok()) {
    // A code mismatch is an outcome of the link and becomes a phase for the page; every other
    // failure of the check stays an error.
    if (checked.error().kind() == chat_e2e::E2eError::Kind::LinkCodeMismatch) {
      co_return Confirmation::wrong_code;
    }
    co_return core::fail(e2e_error_to_core(checked.error()));
  }
  // The channel stays local until the account key has been posted. If sealing or posting fails,
  // the session holds neither keys nor channel, and a later frame is answered with wrong_state by
  // open_message.
  chat_e2e::LinkChannel channel = std::move(checked).value();
  auto sealing = seal_account_key(engine, channel);
  auto sealed = co_await std::move(sealing);
  if (!sealed) co_return core::fail(std::move(sealed).error());
  auto posting = api_e2e_link_post_frame(engine.api(), token, session.link_id, *sealed);
  if (auto posted = co_await std::move(posting); !posted) {
    co_return core::fail(std::move(posted).error());
  }
  session.channel.emplace(std::move(channel));
  co_return Confirmation::sent;
}

// What a channel frame means for the loop: joined ends it, while nothing_more also covers a frame
// that was read and noted, such as a list of chats.
enum class Heard { nothing_more, joined };

// A frame of the channel: the chats the new device joined, or its word that joining is over.
core::CoreResult<Heard> open_message(OldLinkSession& session, const crypto::Bytes& blob) {
  if (!session.channel) return core::fail(core::CoreError::wrong_state());
  auto opened = chat_e2e::link_frame_open(*session.channel, blob);
  if (!opened.ok()) return core::fail(e2e_error_to_core(opened.error()));
  auto* message = std::get_if<chat_e2e::LinkMessage>(&opened.value());
  // The account key travels only from the old device to the new one, so receiving it here breaks
  // the link, as does a frame that opens to something other than a message.
  if (!message || std::holds_alternative<chat_e2e::LinkAccountSeed>(*message)) {
    return core::fail(core::err_from_code(core::codes::e2e_link_broken));
  }
  if (std::holds_alternative<chat_e2e::LinkJoinDone>(*message)) return Heard::joined;
  // std::get throws on an alternative not handled above, so a further kind of message needs its
  // own check before this line.
  const auto& data = std::get<chat_e2e::LinkData>(*message);
  auto record = chat_e2e::moved_read(data.data);
  if (!record.ok()) return core::fail(core::err_from_code(core::codes::e2e_link_broken));
  auto* joined = std::get_if<chat_e2e::MovedJoined>(&record.value());
  if (!joined) return core::fail(core::err_from_code(core::codes::e2e_link_broken));
  std::vector<core::Uuid> chats;
  for (const std::string& chat : joined->chats) {
    // The reader keeps only UUID texts.
    if (auto id = core::Uuid::parse(chat)) chats.push_back(*id);
  }
  // The list replaces the earlier one instead of adding to it: after a record with chats A and B,
  // a record with only C leaves just C.
  session.joined_chats = std::move(chats);
  return Heard::nothing_more;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<LinkPhase>> link_old_take_frames(E2eEngine& engine,
                                                                         std::string_view token,
                                                                         OldLinkSession& session) {
  auto fetching = api_e2e_link_frames(engine.api(), token, session.link_id, session.after_seq);
  auto frames = co_await std::move(fetching);
  if (!frames) {
    if (core::err_code(frames.error()) != core::codes::e2e_link_not_found) {
      co_return core::fail(std::move(frames).error());
    }
    // The new device deletes its request when the answer does not verify.
    if (session.code || session.channel) co_return LinkPhase::ended;
    co_return LinkPhase::wrong_code;
  }

  LinkPhase phase = LinkPhase::waiting;
  for (LinkFrame& frame : frames->items) {
    // Moved on before the frame is handled, so a frame that fails below already counts as read.
    session.after_seq = frame.seq;
    // A frame with the same bytes as the one before it is skipped even under a new seq. Without
    // this, a start posted twice would use up the code the first time and be checked as a
    // confirmation the second time.
    if (same_bytes(session.last_blob, frame.blob)) continue;
    session.last_blob = frame.blob;
    if (session.code) {
      auto answering = answer_start(engine, token, session, frame.blob);
      if (auto answered = co_await std::move(answering); !answered) {
        co_return core::fail(std::move(answered).error());
      }
      continue;
    }
    if (session.keys) {
      auto checking = check_confirmation(engine, token, session, frame.blob);
      auto checked = co_await std::move(checking);
      if (!checked) co_return core::fail(std::move(checked).error());
      if (*checked == Confirmation::wrong_code) co_return LinkPhase::wrong_code;
      // Only noted, not returned: a later frame of the same batch may say that joining is over,
      // and the answer is then joined.
      phase = LinkPhase::confirmed;
      continue;
    }
    auto heard = open_message(session, frame.blob);
    if (!heard) co_return core::fail(std::move(heard).error());
    if (*heard == Heard::joined) {
      session.stage = OldLinkStage::awaiting_joins;
      session.joined_at = engine.clock().steady_now();
      // The rest of the batch is left unread: if frames 5, 6 and 7 came and 6 holds this word,
      // after_seq stays at 6.
      co_return LinkPhase::joined;
    }
  }
  // Still waiting when the batch was empty or brought nothing but the start, repeats or lists of
  // chats.
  co_return phase;
}

}  // namespace zelto::e2e
