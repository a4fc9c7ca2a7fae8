/*
 * Gets a chat's group onto this device by the cheapest step that works: the local binding first,
 * then a group already stored under the id the server names, and last an external commit built
 * from the server's GroupInfo. A rejoin runs in a fixed order: join, compare the group id, bind,
 * note the chat as encrypted, post the commit, then take revoked devices out. These steps share
 * the client inside EngineState and await requests in between, so the caller's lock has to cover a
 * whole sync. The list form runs the same path chat by chat and turns failures into a list of ids.
 */
#include "core/e2e/chat_group_sync.hpp"

#include <algorithm>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "core/base/log.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/encrypted_chats.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/external_rejoin.hpp"
#include "core/e2e/group_requests.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/trust_learning.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";
// Bounds the learn-and-retry loop, which runs while the caller holds the engine lock.
constexpr int rejoin_learning_passes = 3;

bool same_bytes(crypto::BytesView a, crypto::BytesView b) {
  // With both end iterators given, the lengths count too: an id that is only a prefix of the other
  // is not equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Held: bound to the chat and stored. A group that is bound but does not load is asked for again.
core::CoreResult<std::optional<crypto::Bytes>> held_group(EngineState& state,
                                                          const std::string& chat_text) {
  auto bound = chat_e2e::client_group_of_chat(state.client, chat_text);
  if (!bound.ok()) return core::fail(e2e_error_to_core(bound.error()));
  if (!bound.value()) return std::optional<crypto::Bytes>();
  // The load is only a probe and its error is dropped. Whatever the reason it fails for, the group
  // counts as not held, and the caller goes on to the server instead of failing here.
  if (!chat_e2e::client_load_group(state.client, *bound.value()).ok()) {
    return std::optional<crypto::Bytes>();
  }
  return bound.value();
}

// The external commit, after learning the people whose devices the GroupInfo lists untrusted.
boost::asio::awaitable<core::CoreResult<chat_e2e::OutboxCommit>> join_learning_keys(
    E2eEngine& engine, EngineState& state, std::string_view token, crypto::Bytes group_info) {
  // Passes 0, 1 and 2 may each learn keys and go round again; pass 3 only tries the join. That
  // makes at most four joins and three learnings. The GroupInfo is passed without being moved,
  // because the next pass needs it again.
  for (int pass = 0;; ++pass) {
    auto joined = e2e_join_by_external_commit(state.client, group_info);
    if (joined) co_return std::move(joined).value();
    const chat_e2e::E2eError& error = joined.error();
    // Learning can only cure missing keys, so an error of another kind ends the loop at once, as
    // does the last pass.
    if (error.kind() != chat_e2e::E2eError::Kind::MissingKeys || pass == rejoin_learning_passes) {
      co_return core::fail(e2e_error_to_core(error));
    }
    auto learning = e2e_learn_needed_keys(engine, state, token, error.user_ids());
    auto failed = co_await std::move(learning);
    if (!failed) co_return core::fail(std::move(failed).error());
    // The learning call can succeed and still list people it could not learn. The code of the
    // first one is answered and no further join is tried.
    if (!failed->empty()) co_return core::fail(core::err_from_code(failed->front().second));
  }
}

// After a rejoin: the account's own devices learned, and those it revoked taken out.
// Only the removal's own failure is answered: the group is held whatever else happens.
boost::asio::awaitable<core::CoreResult<void>> remove_revoked_after_rejoin(E2eEngine& engine,
                                                                           EngineState& state,
                                                                           std::string_view token,
                                                                           crypto::Bytes group_id,
                                                                           core::Uuid chat_id) {
  auto learning = e2e_learn_user_keys(engine, state, token, state.user_id);
  auto learned = co_await std::move(learning);
  // Without a fresh view of the account's own devices no removal is attempted, and the rejoin
  // still counts as a success.
  if (!learned) {
    core::log::info(log_target, "my own devices not checked",
                    {{"error", core::err_code(learned.error())}});
    co_return core::CoreResult<void>{};
  }
  auto removal = chat_e2e::client_remove_revoked_devices(state.client, group_id);
  if (!removal.ok()) co_return core::fail(e2e_error_to_core(removal.error()));
  // An empty value means no commit was made, so there is nothing to post.
  if (!removal.value()) co_return core::CoreResult<void>{};
  auto post = api_e2e_post_commit(engine, state, token, std::move(*removal.value()), chat_id);
  auto posted = co_await std::move(post);
  // A refused commit has already been taken back by api_e2e_post_commit; after other request
  // failures it stays in the client. Either way the rejoin stands.
  if (!posted) {
    core::log::info(log_target, "old devices not removed yet",
                    {{"error", core::err_code(posted.error())}});
  }
  co_return core::CoreResult<void>{};
}

}  // namespace

// The same code text reaches callers in two forms: as the server's answer to a request, and as the
// coded error e2e_chat_group_sync makes when the chat's record has no group id. Only the first
// carries an Api part, so e2e_rejoin_chat skips that one and reports the other as not joined.
bool e2e_server_not_encrypted(const core::CoreError& error) {
  const auto* api = error.get_if<core::CoreError::Api>();
  return api && api->code == code_not_encrypted;
}

boost::asio::awaitable<core::CoreResult<crypto::Bytes>> e2e_chat_group_sync(E2eEngine& engine,
                                                                            EngineState& state,
                                                                            std::string_view token,
                                                                            core::Uuid chat_id) {
  const std::string chat_text = uuid_text(chat_id);
  auto held = held_group(state, chat_text);
  if (!held) co_return core::fail(std::move(held).error());
  if (*held) co_return std::move(**held);

  auto group = co_await api_e2e_group(engine.api(), token, chat_id);
  if (!group) co_return core::fail(std::move(group).error());
  if (!group->group_id) co_return core::fail(core::err_from_code(code_not_encrypted));
  const crypto::Bytes server_group = *group->group_id;
  // The group is here but not bound to this chat, or bound without the binding being found.
  // Binding it is enough, and no commit is spent on a rejoin.
  if (chat_e2e::client_load_group(state.client, server_group).ok()) {
    auto bound = chat_e2e::client_bind_group_to_chat(state.client, server_group, chat_text);
    if (!bound.ok()) co_return core::fail(e2e_error_to_core(bound.error()));
    e2e_note_encrypted_chat(engine, chat_id);
    co_return server_group;
  }

  auto info = co_await api_e2e_group_info(engine.api(), token, chat_id);
  if (!info) co_return core::fail(std::move(info).error());
  auto join = join_learning_keys(engine, state, token, std::move(info->group_info));
  auto joined = co_await std::move(join);
  if (!joined) co_return core::fail(std::move(joined).error());
  chat_e2e::OutboxCommit row = std::move(joined).value();
  // The group id comes from one request and the GroupInfo from another, so they are compared
  // before binding. Binding a different group would make this chat encrypt into it.
  if (!same_bytes(row.group_id, server_group)) {
    core::log::warn(log_target, "the chat's GroupInfo is of another group", {{"chat", chat_text}});
    // The joined group waits as a rejoin the server never answered: taken back as a refusal
    // would be, with its journal row.
    (void)chat_e2e::client_commit_refused(state.client, row.group_id);
    co_return core::fail(core::err_from_code(code_group_mismatch));
  }
  // Bound before the post, so the group already belongs to the chat when the server's verdict on
  // the commit is applied.
  auto bound = chat_e2e::client_bind_group_to_chat(state.client, row.group_id, chat_text);
  if (!bound.ok()) co_return core::fail(e2e_error_to_core(bound.error()));
  e2e_note_encrypted_chat(engine, chat_id);
  // The row is copied into the post, because its group id is still needed for the tidy and for the
  // answer.
  auto post = api_e2e_post_commit(engine, state, token, row, chat_id);
  auto posted = co_await std::move(post);
  if (!posted) co_return core::fail(std::move(posted).error());

  auto tidy = remove_revoked_after_rejoin(engine, state, token, row.group_id, chat_id);
  auto removed = co_await std::move(tidy);
  // A failed removal fails this call, but the binding stays, so a later sync can answer the group
  // from held_group.
  if (!removed) co_return core::fail(std::move(removed).error());
  co_return std::move(row.group_id);
}

boost::asio::awaitable<std::vector<core::Uuid>> e2e_rejoin_chat(E2eEngine& engine,
                                                                EngineState& state,
                                                                std::string_view token,
                                                                std::vector<core::Uuid> chat_ids) {
  std::vector<core::Uuid> not_joined;
  for (const core::Uuid& chat_id : chat_ids) {
    auto sync = e2e_chat_group_sync(engine, state, token, chat_id);
    auto synced = co_await std::move(sync);
    // One chat's failure does not stop the others: it is logged, its id is kept, and the loop goes
    // on.
    if (synced || e2e_server_not_encrypted(synced.error())) continue;
    core::log::warn(log_target, "could not rejoin an encrypted chat",
                    {{"error", core::err_code(synced.error())}, {"chat", uuid_text(chat_id)}});
    not_joined.push_back(chat_id);
  }
  co_return not_joined;
}

}  // namespace zelto::e2e
