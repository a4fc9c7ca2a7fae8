/*
 * Posts journaled commits and brings the local group in line with the server's verdict. An
 * accepted commit is merged, a refused one is taken back, and a failure that gives no verdict
 * leaves the client untouched so the row can be sent again. A group start follows the same
 * pattern, except that a refusal discards the whole group, and an "already started" answer is
 * first settled by asking the server which group it holds.
 */
#include "core/e2e/commit_post.hpp"

#include <algorithm>

#include "chat-e2e/client/group_membership.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_steps.hpp"

namespace zelto::e2e {

namespace {

const core::CoreError::Api* api_error(const core::CoreError& error) {
  return error.get_if<core::CoreError::Api>();
}

// So 400, 403 and 409 count as a verdict on the request, while 429 and 500 do not.
bool client_side_status(const core::CoreError::Api& api) {
  return api.status >= 400 && api.status <= 499 && api.status != 429;
}

bool same_bytes(crypto::BytesView a, crypto::BytesView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The server's acceptance is answered only once the commit is merged locally; if the merge fails,
// the caller gets that error although the server took the commit.
core::CoreResult<Accepted> apply_acceptance(EngineState& state, crypto::BytesView group_id,
                                            Accepted accepted) {
  auto merged = chat_e2e::client_commit_accepted(state.client, group_id);
  if (!merged.ok()) return core::fail(e2e_error_to_core(merged.error()));
  e2e_step_reached(EngineStep::commit_accepted);
  return accepted;
}

// The server holds a group for the chat. This group's start was taken when the server names
// this group; its epoch tells whether the row's commit was taken with it.
boost::asio::awaitable<core::CoreResult<Accepted>> settle_already_started(
    E2eEngine& engine, EngineState& state, std::string_view token, chat_e2e::OutboxCommit row,
    core::Uuid chat_id) {
  auto group = co_await api_e2e_group(engine.api(), token, chat_id);
  // Not knowing whose group it is, nothing is thrown away: the next replay asks again.
  if (!group) co_return core::fail(std::move(group).error());
  if (group->group_id && same_bytes(*group->group_id, row.group_id)) {
    // A server epoch past the row's means the commit was taken: with a row of epoch 0, server
    // epoch 1 merges it. At server epoch 0 the group exists without the commit, which is then
    // posted as an ordinary one.
    if (group->epoch > static_cast<std::int64_t>(row.epoch)) {
      co_return apply_acceptance(state, row.group_id, Accepted{group->epoch});
    }
    auto posted = api_e2e_post_commit(engine, state, token, std::move(row), chat_id);
    co_return co_await std::move(posted);
  }
  // The chat runs on another group, so the local one is dropped before the code is answered. If
  // the drop fails, that error is answered instead.
  auto discarded = chat_e2e::client_discard_group(state.client, row.group_id);
  if (!discarded.ok()) co_return core::fail(e2e_error_to_core(discarded.error()));
  co_return core::fail(core::err_from_code(code_already_started));
}

}  // namespace

boost::asio::awaitable<core::CoreResult<Accepted>> api_e2e_post_commit(E2eEngine& engine,
                                                                       EngineState& state,
                                                                       std::string_view token,
                                                                       chat_e2e::OutboxCommit row,
                                                                       core::Uuid chat_id) {
  e2e_step_reached(EngineStep::commit_journaled);
  // The fields are copied, because the group id in the row is still needed to merge or take back
  // the commit.
  CommitRequest request{row.commit_msg, row.welcome, row.group_info};
  auto sent = co_await api_e2e_commit(engine.api(), token, chat_id, std::move(request));
  if (sent) co_return apply_acceptance(state, row.group_id, std::move(sent).value());
  const core::CoreError::Api* api = api_error(sent.error());
  // An epoch conflict is matched by its code, whatever status it came with. An error without an
  // Api part, such as a lost connection, leaves the commit pending, since the server may have
  // taken it.
  if (api && (api->code == code_epoch_conflict || client_side_status(*api))) {
    auto refused = chat_e2e::client_commit_refused(state.client, row.group_id);
    if (!refused.ok()) co_return core::fail(e2e_error_to_core(refused.error()));
  }
  co_return core::fail(std::move(sent).error());
}

boost::asio::awaitable<core::CoreResult<Accepted>> e2e_post_group_start(E2eEngine& engine,
                                                                        EngineState& state,
                                                                        std::string_view token,
                                                                        chat_e2e::OutboxCommit row,
                                                                        core::Uuid chat_id) {
  e2e_step_reached(EngineStep::commit_journaled);
  StartRequest request{row.group_id, chat_e2e::client_suite(state.client), row.commit_msg,
                       row.welcome, row.group_info};
  auto sent = co_await api_e2e_start(engine.api(), token, chat_id, std::move(request));
  if (sent) co_return apply_acceptance(state, row.group_id, std::move(sent).value());
  const core::CoreError::Api* api = api_error(sent.error());
  // Tested before the general refusal below, which would discard the group without asking whether
  // the server's group is this very one, as when an earlier start was taken but its answer got
  // lost.
  if (api && api->code == code_already_started) {
    auto settled = settle_already_started(engine, state, token, std::move(row), chat_id);
    co_return co_await std::move(settled);
  }
  // A 429 is no verdict on the start: discarding would drop the journaled messages with it.
  if (api && client_side_status(*api)) {
    (void)chat_e2e::client_discard_group(state.client, row.group_id);
  }
  // The result of the discard is ignored, so the caller sees the server's own error.
  co_return core::fail(std::move(sent).error());
}

}  // namespace zelto::e2e
