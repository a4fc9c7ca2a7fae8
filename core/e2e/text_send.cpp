/*
 * Runs one text from the outbox through the engine: open it, build the body, take the session's
 * token, send, tell the session how the call went, then read the stored copy back. The steps
 * depend on each other in that order, and only those up to the send can turn into an error.
 */
#include "core/e2e/text_send.hpp"

#include <optional>
#include <utility>

#include "core/base/log.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/payload_send.hpp"
#include "core/e2e/sent_message.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::e2e {

boost::asio::awaitable<core::CoreResult<std::optional<core::Message>>> e2e_send_text(
    std::shared_ptr<E2eEngine> engine, chat::E2eText text) {
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  core::AccountSession& session = engine->session();

  chat_e2e::TextBody body;
  body.text = std::move(text.text);
  if (text.reply_to_id) body.reply = text.reply_to_id->bytes();

  // The token's copy is wiped when it goes.
  auto taking = core::session_token(session);
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto sending = e2e_send_payload(*engine, chat_e2e::Body{std::move(body)}, text.conversation_id,
                                  text.client_msg_id, token->view());
  core::CoreResult<core::Uuid> sent = co_await std::move(sending);
  // The session hears the outcome of a success as well as a failure, and before the error is moved
  // out below.
  auto noting = core::detail::authorized_outcome(session, *token, sent ? nullptr : &sent.error());
  co_await std::move(noting);
  if (!sent) co_return core::fail(std::move(sent).error());
  core::CoreResult<core::Message> message =
      e2e_read_sent_message(*engine, *sent, text.client_msg_id);
  // An error here would look like a failed send and invite a second one, so an empty success is
  // answered instead.
  if (!message) {
    core::log::warn("e2e", "a sent message was not read back",
                    {{"code", core::err_code(message.error())},
                     {"conversation_id", text.conversation_id.to_string()}});
    co_return std::optional<core::Message>{};
  }
  co_return std::optional<core::Message>{std::move(message).value()};
}

}  // namespace zelto::e2e
