/*
 * Works in two passes over the client's journal: replay_commits first, then the message loop in
 * e2e_journal_replay. Both passes turn a row's group id into a chat id before anything is posted,
 * and a row whose group has no chat is not posted. Posting is left to the commit and message
 * calls, which are awaited one at a time, so a row is finished before the next one is looked at.
 * Each accepted message comes back with its kind, its chat and both of its ids.
 */
#include "core/e2e/journal_replay.hpp"

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "core/base/log.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/group_chat_lookup.hpp"
#include "core/e2e/message_post.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// Any body not tested for here counts as a change to an existing message, so a new body type that
// makes a message of its own has to join the first test.
ReplayedMessage::Kind kind_of(const chat_e2e::Body& body) {
  if (std::holds_alternative<chat_e2e::TextBody>(body) ||
      std::holds_alternative<chat_e2e::FilesBody>(body) ||
      std::holds_alternative<chat_e2e::PollBody>(body)) {
    return ReplayedMessage::Kind::new_message;
  }
  if (std::holds_alternative<chat_e2e::DeleteBody>(body)) return ReplayedMessage::Kind::deleted;
  return ReplayedMessage::Kind::changed;
}

boost::asio::awaitable<core::CoreResult<void>> replay_commits(E2eEngine& engine, EngineState& state,
                                                              std::string_view token) {
  auto rows = chat_e2e::client_outbox_commit_rows(state.client, std::nullopt);
  if (!rows.ok()) co_return core::fail(e2e_error_to_core(rows.error()));
  for (chat_e2e::OutboxCommit& row : rows.value()) {
    auto chat = e2e_chat_of_group(state.client, row.group_id);
    if (!chat) co_return core::fail(std::move(chat).error());
    // The result has two layers: the outer one says whether the lookup worked, the inner one
    // whether the group has a chat.
    if (!*chat) {
      // A new group that never got its chat is of no use; a later commit waits for its chat.
      if (row.epoch == 0) {
        auto discarded = chat_e2e::client_discard_group(state.client, row.group_id);
        if (!discarded.ok()) co_return core::fail(e2e_error_to_core(discarded.error()));
      }
      continue;
    }
    const core::Uuid chat_id = **chat;
    // Epoch 0 is the group's first commit and goes out as its start; a row with epoch 3 goes out
    // as an ordinary commit. The flag is kept because the row is moved away next.
    const bool start = row.epoch == 0;
    auto posted = start ? e2e_post_group_start(engine, state, token, std::move(row), chat_id)
                        : api_e2e_post_commit(engine, state, token, std::move(row), chat_id);
    auto verdict = co_await std::move(posted);
    if (!verdict) {
      core::log::info(log_target, "a journaled commit was not accepted",
                      {{"error", core::err_code(verdict.error())}});
    }
  }
  co_return core::CoreResult<void>{};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<std::vector<ReplayedMessage>>> e2e_journal_replay(
    E2eEngine& engine, EngineState& state, std::string_view token, InboxHistory& history) {
  auto commits = co_await replay_commits(engine, state, token);
  if (!commits) co_return core::fail(std::move(commits).error());

  // Read only after the commits are through, so the list shows the journal as they left it.
  auto messages = chat_e2e::client_outbox_messages(state.client);
  if (!messages.ok()) co_return core::fail(e2e_error_to_core(messages.error()));
  std::vector<ReplayedMessage> replayed;
  for (auto& [group_id, client_msg_text] : messages.value()) {
    auto chat = e2e_chat_of_group(state.client, group_id);
    if (!chat) co_return core::fail(std::move(chat).error());
    if (!*chat) continue;
    auto plaintext = chat_e2e::client_outbox_plaintext(state.client, client_msg_text);
    if (!plaintext.ok()) co_return core::fail(e2e_error_to_core(plaintext.error()));
    if (!plaintext.value()) continue;
    // An id that does not parse ends the whole replay here, whereas read_journal, which only shows
    // texts, skips such a row.
    const std::optional<core::Uuid> client_msg_id = core::Uuid::parse(client_msg_text);
    if (!client_msg_id) co_return core::fail(core::err_from_code(code_local));
    auto payload = chat_e2e::payload_decode(*plaintext.value());
    if (!payload.ok()) co_return core::fail(e2e_error_to_core(payload.error()));
    // Taken from the decoded body, since the post answers nothing but the message id.
    const ReplayedMessage::Kind kind = kind_of(payload.value().b);
    auto post = e2e_post_message(engine, state, history, token, **chat, *client_msg_id, group_id,
                                 *plaintext.value(), payload.value());
    auto message_id = co_await std::move(post);
    if (!message_id) {
      core::log::info(log_target, "a journaled message was not sent yet",
                      {{"error", core::err_code(message_id.error())}});
      continue;
    }
    replayed.push_back({kind, **chat, *client_msg_id, *message_id});
  }
  co_return replayed;
}

}  // namespace zelto::e2e
