/*
 * Runs one send as a chain of steps whose order protects the message: journal and post, one sync
 * and second post after an epoch conflict, the separate delete request for a delete body, the
 * local copy, and last the removal of the journal row. An early return leaves the row for a later
 * send, unless the chat refused the sender. Journaling and dropping both find the row by the text
 * form of the client message id.
 */
#include "core/e2e/message_post.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "core/api/api_conversations.hpp"
#include "core/base/log.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/encrypted_post_request.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_steps.hpp"
#include "core/e2e/inbox_sync.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/message_journal.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// Answers after which the journal row is dropped: a row that stayed would be posted again by the
// replay into a chat that turns this sender away.
constexpr std::array<std::string_view, 3> sender_refusals{
    "conversation.slow_mode", "conversation.admins_only", "conversation.restricted"};
// Answers to the delete request that count as done, so a send repeated after its delete already
// went through can still reach the store and the drop.
constexpr std::array<std::string_view, 3> target_already_gone{
    "message.deleted", "message.not_found", "message.edit_window_expired"};

// An error that is not an Api one matches no list, so a failure of another kind neither drops the
// row nor passes for a finished delete.
bool api_code_in(const core::CoreError& error, std::span<const std::string_view> codes) {
  const auto* api = error.get_if<core::CoreError::Api>();
  if (!api) return false;
  return std::find(codes.begin(), codes.end(), api->code) != codes.end();
}

bool epoch_conflict(const core::CoreError& error) {
  const auto* api = error.get_if<core::CoreError::Api>();
  return api && api->code == code_epoch_conflict;
}

core::CoreResult<void> drop_row(EngineState& state, std::string_view client_msg_text) {
  auto done = chat_e2e::client_outbox_message_done(state.client, client_msg_text);
  if (!done.ok()) return core::fail(e2e_error_to_core(done.error()));
  return {};
}

// Journals (or takes the journaled ciphertext) and posts once.
boost::asio::awaitable<core::CoreResult<Posted>> journal_and_post(
    E2eEngine& engine, EngineState& state, std::string_view token, core::Uuid chat_id,
    const core::Uuid& client_msg_id, const std::string& client_msg_text,
    const crypto::Bytes& group_id, crypto::BytesView plaintext, const chat_e2e::Body& body) {
  // Runs before each post: after an epoch conflict the second run finds the row and has its
  // plaintext encrypted for the epoch the sync reached. A failure here returns before any request,
  // so no ciphertext is posted that the journal does not hold.
  auto ciphertext = e2e_journal_message(state.client, client_msg_text, group_id, plaintext);
  if (!ciphertext) co_return core::fail(e2e_error_to_core(ciphertext.error()));
  e2e_step_reached(EngineStep::message_journaled);
  auto post = api_e2e_post_message(engine.api(), token, chat_id, *ciphertext, client_msg_id, body);
  co_return co_await std::move(post);
}

}  // namespace

boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_post_message(
    E2eEngine& engine, EngineState& state, InboxHistory& history, std::string_view token,
    core::Uuid chat_id, core::Uuid client_msg_id, crypto::Bytes group_id,
    crypto::BytesView plaintext, const chat_e2e::Payload& payload) {
  const std::string client_msg_text = uuid_text(client_msg_id);
  const chat_e2e::Body& body = payload.b;

  auto first = journal_and_post(engine, state, token, chat_id, client_msg_id, client_msg_text,
                                group_id, plaintext, body);
  core::CoreResult<Posted> posted = co_await std::move(first);
  if (!posted && epoch_conflict(posted.error())) {
    // The group moved on: the sync applies the commit, and the journaled plaintext goes out
    // again for the new epoch. Only once per call.
    auto syncing = e2e_inbox_sync(engine, state, token, history);
    auto synced = co_await std::move(syncing);
    if (!synced) co_return core::fail(std::move(synced).error());
    // Whatever the send's outcome, the page sees what the sync stored with the next pass.
    if (!synced->changed_messages.empty()) {
      engine.unshown.with([&](UnshownChanges& unshown) {
        unshown.changed_messages.insert(unshown.changed_messages.end(),
                                        synced->changed_messages.begin(),
                                        synced->changed_messages.end());
      });
    }
    auto second = journal_and_post(engine, state, token, chat_id, client_msg_id, client_msg_text,
                                   group_id, plaintext, body);
    posted = co_await std::move(second);
  }
  // Holds the outcome of the last attempt: a second conflict in a row ends here like other
  // failures, with the row kept.
  if (!posted) {
    if (api_code_in(posted.error(), sender_refusals)) {
      if (auto dropped = drop_row(state, client_msg_text); !dropped) {
        co_return core::fail(std::move(dropped).error());
      }
    }
    co_return core::fail(std::move(posted).error());
  }

  const std::optional<core::Uuid> target = body_target(body);
  if (std::holds_alternative<chat_e2e::DeleteBody>(body)) {
    auto deleting = core::api_message_delete(engine.api(), token, *target);
    auto deleted = co_await std::move(deleting);
    // Any other failure returns before the store and the drop, so the journaled delete remains to
    // be sent again.
    if (!deleted && !api_code_in(deleted.error(), target_already_gone)) {
      co_return core::fail(std::move(deleted).error());
    }
  }

  // Recorded before the local steps, so a store that fails below does not leave this post's own
  // seq unmarked.
  engine.seen_seqs.with([&](SeenSeqs& seen) { seen.add(chat_id, posted->seq); });
  e2e_step_reached(EngineStep::message_answered);

  // The message travels under its client message id; an answer that names no id of its own
  // keeps the copy under that one rather than dropping it.
  const core::Uuid message_id = target ? *target : posted->message_id.value_or(client_msg_id);

  auto identity = chat_e2e::identity_from_ids(uuid_text(state.user_id), uuid_text(state.device_id));
  if (!identity.ok()) co_return core::fail(e2e_error_to_core(identity.error()));
  // A change of message A is stored under A's id, while a new message answered with id M is stored
  // under M. An answer without a message_seq is stored with 0.
  InboxHistoryItem copy{chat_id,
                        message_id,
                        posted->message_seq.value_or(0),
                        posted->seq,
                        chat_e2e::identity_to_string(identity.value()),
                        posted->created_at,
                        body};
  copy.own_copy = target.has_value();
  auto stored = history.store(copy);
  if (!stored) co_return core::fail(std::move(stored).error());
  e2e_step_reached(EngineStep::message_stored);

  // The store comes first: a stop between the two leaves both copy and row, whereas dropping first
  // could leave the sent message in neither place.
  if (auto dropped = drop_row(state, client_msg_text); !dropped) {
    co_return core::fail(std::move(dropped).error());
  }
  e2e_step_reached(EngineStep::message_done);
  core::log::debug(log_target, "an encrypted message was sent", {{"chat", uuid_text(chat_id)}});
  co_return message_id;
}

boost::asio::awaitable<core::CoreResult<bool>> e2e_message_is_journaled(E2eEngine& engine,
                                                                        core::Uuid client_msg_id) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  // An absent row is an empty optional and not an error, so it answers false.
  auto plaintext = chat_e2e::client_outbox_plaintext(state->client, uuid_text(client_msg_id));
  if (!plaintext.ok()) co_return core::fail(e2e_error_to_core(plaintext.error()));
  // The plaintext read is a wiping buffer: it is zeroed as it goes.
  co_return plaintext.value().has_value();
}

}  // namespace zelto::e2e
