/*
 * Chooses between two paths under one engine lock. A row found in the journal goes to
 * resend_journaled, which needs only the group and the decoded payload; otherwise send_new builds
 * the payload, checks it against the receivers' policy, syncs the group and pads. Both paths end
 * in e2e_post_message, which does the journaling, so the lookup at the start decides whether a
 * client message id is new or repeated.
 */
#include "core/e2e/payload_send.hpp"

#include <algorithm>

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/payload_policy.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "core/base/log.hpp"
#include "core/e2e/chat_group_sync.hpp"
#include "core/e2e/encrypted_post_request.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/local_history.hpp"
#include "core/e2e/message_post.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// The journaled message, posted as it was encrypted the first time.
boost::asio::awaitable<core::CoreResult<core::Uuid>> resend_journaled(
    E2eEngine& engine, EngineState& state, LocalHistory& history, core::Uuid chat_id,
    core::Uuid client_msg_id, std::string_view token, const crypto::SecretBytes& plaintext) {
  auto syncing = e2e_chat_group_sync(engine, state, token, chat_id);
  auto group_id = co_await std::move(syncing);
  if (!group_id) co_return core::fail(std::move(group_id).error());
  // Decoded only because the post needs the body, for a change's target and for a delete; the
  // bytes handed on are the journaled ones, not a new encoding. The policy check is not run again
  // here.
  auto payload = chat_e2e::payload_decode(plaintext);
  if (!payload.ok()) co_return core::fail(e2e_error_to_core(payload.error()));
  auto post = e2e_post_message(engine, state, history, token, chat_id, client_msg_id,
                               std::move(group_id).value(), plaintext, payload.value());
  co_return co_await std::move(post);
}

// A payload a receiving device would refuse is not sent at all.
core::CoreResult<void> check_as_received(EngineState& state, LocalHistory& history,
                                         const chat_e2e::Payload& payload, core::Uuid chat_id,
                                         const std::string& client_msg_text) {
  auto identity = chat_e2e::identity_from_ids(uuid_text(state.user_id), uuid_text(state.device_id));
  if (!identity.ok()) return core::fail(e2e_error_to_core(identity.error()));
  const std::string sender = chat_e2e::identity_to_string(identity.value());
  std::optional<chat_e2e::PolicyTarget> target;
  // Only a body that names a target needs the history read; for others the policy gets an empty
  // target. The lookup takes the chat id as well as the message id.
  if (const std::optional<core::Uuid> target_id = body_target(payload.b)) {
    auto found = history.target_summary(*target_id, chat_id);
    if (!found) return core::fail(std::move(found).error());
    target = std::move(found).value();
  }
  // A negative clock value counts as 0, since the cast to unsigned below would turn it into a huge
  // time: -1 would become 18446744073709551615.
  const std::int64_t now = std::max<std::int64_t>(state.client.now_ms(), 0);
  auto allowed =
      chat_e2e::payload_check_policy(payload, crypto::label_bytes(sender), client_msg_text,
                                     static_cast<std::uint64_t>(now), target);
  // The policy's own reason goes only to the log; the caller sees one code for every policy
  // refusal.
  if (!allowed.ok()) {
    core::log::info(log_target, "refused to send", {{"error", allowed.error().text()}});
    return core::fail(core::err_from_code(code_not_allowed));
  }
  return {};
}

boost::asio::awaitable<core::CoreResult<core::Uuid>> send_new(
    E2eEngine& engine, EngineState& state, LocalHistory& history, chat_e2e::Body body,
    core::Uuid chat_id, core::Uuid client_msg_id, std::string_view token) {
  chat_e2e::Payload payload;
  payload.v = 1;
  // The payload carries the same id that keys the journal row, and the policy check is given its
  // text form beside it.
  payload.id = client_msg_id.bytes();
  payload.at = state.client.now_ms();
  payload.b = std::move(body);
  // Stands ahead of the group sync, so a refused body costs no request and leaves no journal row.
  if (auto checked = check_as_received(state, history, payload, chat_id, uuid_text(client_msg_id));
      !checked) {
    co_return core::fail(std::move(checked).error());
  }
  auto syncing = e2e_chat_group_sync(engine, state, token, chat_id);
  auto group_id = co_await std::move(syncing);
  if (!group_id) co_return core::fail(std::move(group_id).error());
  // Validated, encoded and padded to its bucket; the padded copy is wiped when it goes.
  auto padded = chat_e2e::payload_pad(payload);
  if (!padded.ok()) co_return core::fail(e2e_error_to_core(padded.error()));
  // The padded bytes are what gets journaled and encrypted, while payload is read for its body;
  // both live in this frame until the post is done.
  auto post = e2e_post_message(engine, state, history, token, chat_id, client_msg_id,
                               std::move(group_id).value(), padded.value(), payload);
  co_return co_await std::move(post);
}

}  // namespace

boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_send_payload(
    E2eEngine& engine, std::optional<chat_e2e::Body> body, core::Uuid chat_id,
    core::Uuid client_msg_id, std::string_view token) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  LocalHistory history = e2e_local_history(engine, *state);

  auto journaled = chat_e2e::client_outbox_plaintext(state->client, uuid_text(client_msg_id));
  if (!journaled.ok()) co_return core::fail(e2e_error_to_core(journaled.error()));
  if (journaled.value()) {
    auto resend = resend_journaled(engine, *state, history, chat_id, client_msg_id, token,
                                   *journaled.value());
    co_return co_await std::move(resend);
  }
  // Reached only with no journal row, so a caller may leave out the body when it repeats a
  // journaled send, but not for a first one.
  if (!body) co_return core::fail(core::CoreError::wrong_state());
  auto send = send_new(engine, *state, history, std::move(*body), chat_id, client_msg_id, token);
  co_return co_await std::move(send);
}

}  // namespace zelto::e2e
