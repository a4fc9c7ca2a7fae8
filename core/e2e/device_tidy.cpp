/*
 * Goes through a list of chats under one hold of the engine lock, removing revoked devices from
 * groups held here and syncing those that are not. A failed local step ends the whole run and
 * drops the list gathered so far, while a failed post or join concerns its own chat only.
 */
#include "core/e2e/device_tidy.hpp"

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "core/base/log.hpp"
#include "core/e2e/chat_group_sync.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/trust_learning.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

// False when the chat's group must be joined first.
boost::asio::awaitable<core::CoreResult<bool>> remove_revoked(E2eEngine& engine, EngineState& state,
                                                              std::string_view token,
                                                              core::Uuid chat_id) {
  const std::string chat_text = uuid_text(chat_id);
  auto bound = chat_e2e::client_group_of_chat(state.client, chat_text);
  if (!bound.ok()) co_return core::fail(e2e_error_to_core(bound.error()));
  if (!bound.value() || !chat_e2e::client_load_group(state.client, *bound.value()).ok()) {
    co_return false;
  }
  auto removal = chat_e2e::client_remove_revoked_devices(state.client, *bound.value());
  if (!removal.ok()) co_return core::fail(e2e_error_to_core(removal.error()));
  // An empty value means the group has no revoked device, so no commit was made and nothing is
  // posted.
  if (!removal.value()) co_return true;
  auto post = api_e2e_post_commit(engine, state, token, std::move(*removal.value()), chat_id);
  auto posted = co_await std::move(post);
  // Still answers true: the group is held, so joining it would be wrong. A commit the server did
  // not judge stays in the journal for the next replay.
  if (!posted) {
    core::log::info(log_target, "old computers not removed yet",
                    {{"error", core::err_code(posted.error())}, {"chat", chat_text}});
  }
  co_return true;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<std::vector<core::Uuid>>> e2e_groups_tidy_devices(
    E2eEngine& engine, base::SecretString token, std::vector<core::Uuid> chat_ids) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  std::vector<core::Uuid> not_joined;
  if (!chat_e2e::client_own_identity(state->client).ok()) co_return not_joined;

  // Has to precede the loop, since the removals go by the revocations learned here; without it a
  // freshly revoked device would stay in its groups.
  auto learning = e2e_learn_user_keys(engine, *state, token.view(), state->user_id);
  auto learned = co_await std::move(learning);
  if (!learned) co_return core::fail(std::move(learned).error());

  // With chats A, B and C, where A is held, B syncs and C fails to, the answer holds C alone.
  for (const core::Uuid& chat_id : chat_ids) {
    auto tidy = remove_revoked(engine, *state, token.view(), chat_id);
    auto held = co_await std::move(tidy);
    if (!held) co_return core::fail(std::move(held).error());
    if (*held) continue;
    auto sync = e2e_chat_group_sync(engine, *state, token.view(), chat_id);
    auto synced = co_await std::move(sync);
    // A chat the server calls not encrypted has no group to join, so it is not reported as
    // missing.
    if (synced || e2e_server_not_encrypted(synced.error())) continue;
    core::log::info(log_target, "an encrypted chat not joined yet",
                    {{"error", core::err_code(synced.error())}, {"chat", uuid_text(chat_id)}});
    not_joined.push_back(chat_id);
  }
  co_return not_joined;
}

}  // namespace zelto::e2e
