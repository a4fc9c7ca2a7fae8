/*
 * Turns a change of a message into an encrypted body and sends it as a message of its own. The
 * engine is opened first, then a fresh message id and a copy of the session token are taken, and
 * the payload is sent with both. The outcome is reported to the session before it is answered to
 * the caller.
 */
#include "core/e2e/change_send.hpp"

#include <algorithm>

#include "base/overloaded.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/payload_send.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::e2e {

chat_e2e::Body e2e_change_body(const core::Uuid& target, const EncryptedChange& change) {
  const chat_e2e::Id16 id = target.bytes();
  return std::visit(
      base::Overloaded{
          [&](const EncryptedEdit& edit) -> chat_e2e::Body {
            return chat_e2e::EditBody{id, edit.text};
          },
          [&](const EncryptedDelete&) -> chat_e2e::Body { return chat_e2e::DeleteBody{id}; },
          [&](const EncryptedReaction& reaction) -> chat_e2e::Body {
            return chat_e2e::ReactBody{id, reaction.emoji, reaction.on};
          },
          [&](const EncryptedVote& vote) -> chat_e2e::Body {
            // Sorting comes first because `unique` drops only equal neighbours: choices 3, 1, 3
            // become 1, 3, 3 and then 1, 3. The work is done on a copy, as the change is passed in
            // as const.
            std::vector<std::uint8_t> choices = vote.choices;
            std::sort(choices.begin(), choices.end());
            choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
            return chat_e2e::VoteBody{id, std::move(choices)};
          },
      },
      change);
}

boost::asio::awaitable<core::CoreResult<void>> e2e_send_change(std::shared_ptr<E2eEngine> engine,
                                                               core::Uuid chat_id,
                                                               core::Uuid target,
                                                               EncryptedChange change) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  core::AccountSession& session = engine->session();
  core::Uuid::Bytes seed{};
  session.random().fill(seed);
  const core::Uuid client_msg_id = core::Uuid::v4_from_random(seed);

  // The token's copy is wiped when it goes.
  auto taking = core::session_token(session);
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto sending = e2e_send_payload(*engine, e2e_change_body(target, change), chat_id, client_msg_id,
                                  token->view());
  core::CoreResult<core::Uuid> sent = co_await std::move(sending);
  // Success is reported as a null pointer and failure as a pointer into `sent`, so `sent` must
  // stay unmoved until the await below is over.
  auto noting = core::detail::authorized_outcome(session, *token, sent ? nullptr : &sent.error());
  co_await std::move(noting);
  if (!sent) co_return core::fail(std::move(sent).error());
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
