/*
 * Takes a new poll from raw text to a shown message: trim and validate, make sure the chat is
 * encrypted, open the engine, send under a fresh id, read the copy back from the local history and
 * apply it to the chat state. Each step up to the send can end the command with its error; after
 * it every return is a success.
 */
#include "core/e2e/poll_send.hpp"

#include <utility>

#include "chat-e2e/formats/payload.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/base/text_trim.hpp"
#include "core/chat/apply/apply_new_message.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/history/poll_validate.hpp"
#include "core/e2e/payload_send.hpp"
#include "core/e2e/sent_message.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// The question and the non-blank options, trimmed, in their order.
struct TrimmedPoll {
  std::string question;
  std::vector<std::string> options;
};

TrimmedPoll poll_trim(std::string_view question, const std::vector<std::string>& options) {
  TrimmedPoll trimmed;
  trimmed.question = std::string(core::trim_white_space(question));
  // Blank options leave no gap, so later ones move up: " yes ", "  ", "no" becomes "yes", "no",
  // with "no" at index 1 instead of 2.
  for (const std::string& option : options) {
    const std::string_view kept = core::trim_white_space(option);
    if (!kept.empty()) trimmed.options.emplace_back(kept);
  }
  return trimmed;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_chat_send_poll(
    chat::CoreClient& client, std::shared_ptr<E2eEngine> engine, core::Uuid chat_id,
    std::string question, std::vector<std::string> options, bool multi) {
  TrimmedPoll poll = poll_trim(question, options);
  // Checks the trimmed text, so options that were only white space do not count and the rules
  // apply to what is sent.
  if (auto valid = poll_validate(poll.question, poll.options); !valid) {
    co_return core::fail(std::move(valid).error());
  }

  // A direct chat not encrypted yet is started first; a refused poll never got this far.
  auto starting = chat::e2e_chat_ensure_started(client, chat_id);
  core::CoreResult<void> started = co_await std::move(starting);
  if (!started) co_return core::fail(std::move(started).error());

  auto knowing = chat::chat_known_encrypted(client, chat_id);
  core::CoreResult<bool> encrypted = co_await std::move(knowing);
  if (!encrypted) co_return core::fail(std::move(encrypted).error());
  // Asked after the start, whose success alone does not mean that the chat is encrypted.
  if (!*encrypted)
    co_return core::fail(core::CoreError::api_local(core::codes::poll_encrypted_only));

  // e2e_send_payload answers wrong_state while no engine state is open, so the open comes first.
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());

  core::AccountSession& session = client.session();
  core::Uuid::Bytes seed{};
  session.random().fill(seed);
  // Drawn once, outside the lambda, so the send and the read-back below use the same id. Another
  // call of the command draws another id and makes a separate message.
  const core::Uuid poll_id = core::Uuid::v4_from_random(seed);
  chat_e2e::Body body =
      chat_e2e::PollBody{std::move(poll.question), std::move(poll.options), multi};
  auto start = [&engine, &body, chat_id, poll_id](const base::SecretString& token) {
    return e2e_send_payload(*engine, std::move(body), chat_id, poll_id, token.view());
  };
  auto sending = e2e_authorised(session, std::move(start));
  core::CoreResult<core::Uuid> sent = co_await std::move(sending);
  if (!sent) co_return core::fail(std::move(sent).error());

  // The server holds the poll now: whatever follows, sending it again would post it twice.
  core::CoreResult<core::Message> message = e2e_read_sent_message(*engine, *sent, poll_id);
  if (!message) {
    core::log::warn(
        log_target, "a sent poll was not read back",
        {{"code", core::err_code(message.error())}, {"conversation_id", chat_id.to_string()}});
    co_return core::CoreResult<void>{};
  }
  auto applying = chat::chat_apply_new_message(client, std::move(message).value(), false);
  co_await std::move(applying);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
