/*
 * Answers a new device's key-exchange start with the code the person typed and keeps the resulting
 * keys as the old device's session. The account key and the link request are made ready first,
 * then the code is read, the answer computed and posted, and the session stored last, so a failure
 * on the way leaves the slot alone.
 */
#include "core/e2e/link/link_approve.hpp"

#include <utility>

#include "base/random.hpp"
#include "chat-e2e/formats/link_code.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/link/link_context_text.hpp"
#include "core/e2e/link/link_request_ready.hpp"
#include "core/e2e/link_relay.hpp"

namespace zelto::e2e {

namespace {

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

boost::asio::awaitable<core::CoreResult<void>> approve(E2eEngine& engine, base::SecretString token,
                                                       core::Uuid link_id, base::SecretString code,
                                                       std::optional<base::SecretString> words) {
  // The words stay in this coroutine's frame, so the pointer holds for the whole call; null stands
  // for no words.
  auto readying = e2e_link_request_ready(engine, words ? &*words : nullptr, token.view(), link_id);
  auto ready = co_await std::move(readying);
  if (!ready) co_return core::fail(std::move(ready).error());
  // The new device has not posted its start yet.
  if (ready->frames.items.empty()) co_return coded(core::codes::e2e_link_not_found);
  LinkFrame& start = ready->frames.items.front();

  auto normalised = chat_e2e::link_code_normalise(code.view());
  if (!normalised.ok()) co_return coded(core::codes::e2e_link_code_format);
  // Ties the answer to this link, user and new device. The new device builds its context from the
  // same three ids in the same order in link_begin.cpp, so a change on one side has to be made on
  // the other too.
  const LinkContextText context(link_id, ready->user_id, ready->link.new_device_id);
  base::SystemRandom random;
  auto answered =
      chat_e2e::link_answer(normalised.value().view(), context.view(), start.blob, random);
  if (!answered.ok()) co_return core::fail(e2e_error_to_core(answered.error()));

  auto posting =
      api_e2e_link_post_frame(engine.api(), token.view(), link_id, answered.value().message);
  if (auto posted = co_await std::move(posting); !posted) {
    co_return core::fail(std::move(posted).error());
  }

  // The session is built while the ready record is still whole: `start` refers into that record,
  // and its blob is moved out just below.
  OldLinkSession session = old_link_session_for(engine, *ready);
  session.keys.emplace(std::move(answered.value().keys));
  session.last_blob = std::move(start.blob);
  // Together with the blob this marks the start frame as the last one dealt with; a start with
  // number 1 gives 1 here.
  session.after_seq = start.seq;
  co_await old_link_keep(engine, std::move(session));
  co_return core::CoreResult<void>{};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_approve(
    std::shared_ptr<E2eEngine> engine, core::Uuid link_id, base::SecretString code,
    std::optional<base::SecretString> words) {
  auto opening = e2e_engine_open(engine);
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  E2eEngine& held = *engine;
  auto start = [&held, link_id, code = std::move(code),
                words = std::move(words)](const base::SecretString& token) mutable {
    return approve(held, token.clone(), link_id, std::move(code), std::move(words));
  };
  auto approving = e2e_authorised(held.session(), std::move(start));
  co_return co_await std::move(approving);
}

}  // namespace zelto::e2e
