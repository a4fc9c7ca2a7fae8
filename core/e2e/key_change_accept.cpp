/*
 * Carries an acceptance through four stages: the chat row names the other person, the engine is
 * opened, accept_under_lock compares and pins the key, and a sync follows. The key agreed to comes
 * from changed_account_keys in the engine state or, failing that, from the e2e_pins table. It is
 * compared with a directory entry fetched during the call, under the same engine lock that covers
 * the pinning and the relearning. A failure at any stage before the sync ends the call with that
 * error.
 */
#include "core/e2e/key_change_accept.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/secret.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "core/e2e/chat_encryption_start.hpp"
#include "core/e2e/e2e_sync.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/trust_learning.hpp"

namespace zelto::e2e {

namespace {

constexpr std::size_t account_key_bytes = 32;

// Returns the bare failure, which converts to a CoreResult of any value type, so functions with
// different results can share it.
core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

// The other person of the chat's list row, or the code the row answers.
core::CoreResult<core::Uuid> other_person(chat::CoreClient& client, core::Uuid conversation_id) {
  // The return type is spelled out because the branches return a failure and an id, from which no
  // common type could be deduced. The id is copied out, so nothing points into the chat state
  // afterwards.
  return client.chat().with([&](const chat::ChatState& state) -> core::CoreResult<core::Uuid> {
    const auto found = state.list.conversations.find(conversation_id);
    if (found == state.list.conversations.end()) return coded(code_not_found);
    if (found->second.kind != core::ConversationKind::dm) return coded(code_not_allowed);
    if (!found->second.other_user) return coded(code_not_found);
    return found->second.other_user->id;
  });
}

// Tells three outcomes apart: a failed prepare or step is an error, no row is an empty optional,
// and a row gives the stored key.
core::CoreResult<std::optional<crypto::Bytes>> pinned_key(chat_e2e::E2eClient& client,
                                                          const std::string& user) {
  auto query = client.conn.prepare("SELECT account_key FROM e2e_pins WHERE user_id = ?1");
  if (!query.ok()) return core::fail(e2e_error_to_core(chat_e2e::E2eError(query.error())));
  auto row = query.value().bind_text(1, user).step();
  if (!row.ok()) return core::fail(e2e_error_to_core(chat_e2e::E2eError(row.error())));
  if (!row.value()) return std::optional<crypto::Bytes>();
  return std::optional<crypto::Bytes>(query.value().column_blob(0));
}

// The key the person agreed to: the one offered when the change was found, else the pinned
// one (nothing was offered since); none when neither is known.
core::CoreResult<std::optional<crypto::Bytes>> agreed_key(EngineState& state,
                                                          const std::string& user) {
  if (const auto offered = state.changed_account_keys.find(user);
      offered != state.changed_account_keys.end()) {
    return std::optional<crypto::Bytes>(offered->second.public_key);
  }
  return pinned_key(state.client, user);
}

// Takes the token by value so that its view stays valid across every suspension in here. The guard
// lives until the coroutine ends, so the lock is held during the directory request too.
boost::asio::awaitable<core::CoreResult<void>> accept_under_lock(E2eEngine& engine,
                                                                 base::SecretString token,
                                                                 core::Uuid other) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  if (other == state->user_id) co_return coded(code_own_key_mismatch);

  auto reading = api_e2e_user_devices(engine.api(), token.view(), other);
  auto directory = co_await std::move(reading);
  if (!directory) co_return core::fail(std::move(directory).error());
  if (!directory->account_key || directory->devices.empty()) co_return coded(code_not_ready);
  // A reference into the local directory, which therefore has to stay unchanged until the key is
  // pinned.
  const crypto::Bytes& listed = directory->account_key->public_key;

  // This text form of the id is the key both in changed_account_keys and in e2e_pins.
  const std::string user = uuid_text(other);
  auto agreed = agreed_key(*state, user);
  if (!agreed) co_return core::fail(std::move(agreed).error());
  // A key of the wrong length is left to the trust store, which refuses it.
  if (*agreed && listed.size() == account_key_bytes &&
      !std::equal(listed.begin(), listed.end(), (*agreed)->begin(), (*agreed)->end())) {
    // Say the person was warned of key A and the directory now lists B: B is recorded and the call
    // fails. If they accept again while B is still listed, the comparison matches and B is pinned.
    state->changed_account_keys.insert_or_assign(user, *directory->account_key);
    co_return coded(code_key_changed);
  }
  if (auto accepted = chat_e2e::trust_accept_account_key(state->client, user, listed);
      !accepted.ok()) {
    co_return core::fail(e2e_error_to_core(accepted.error()));
  }
  // Dropped only once the pin is stored; after a failed pin the offer remains, and a retry is
  // measured against the same key.
  state->changed_account_keys.erase(user);

  // If learning fails, a later acceptance finds no offer and compares with the pinned key, which
  // is now the new one, so it can be repeated.
  auto learning = e2e_learn_user_keys(engine, *state, token.view(), other);
  co_return co_await std::move(learning);
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_accept_key_change(chat::CoreClient& client,
                                                                     EnginePort& e2e,
                                                                     core::Uuid conversation_id) {
  const core::CoreResult<core::Uuid> other = other_person(client, conversation_id);
  if (!other) co_return core::fail(other.error());

  auto opening = e2e_engine_open(e2e.engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());

  E2eEngine& engine = e2e.engine();
  const core::Uuid person = *other;
  // Clones the token on each call, so the coroutine owns its copy and does not depend on the
  // reference passed in.
  auto accept = [&engine, person](const base::SecretString& token) {
    return accept_under_lock(engine, token.clone(), person);
  };
  auto accepting = e2e_authorised(client.session(), std::move(accept));
  const core::CoreResult<void> accepted = co_await std::move(accepting);
  if (!accepted) co_return accepted;

  // The outcome of the sync is not looked at: the key is pinned and the devices are learned by
  // now, so the answer stays a success.
  auto syncing = e2e_sync(client, e2e);
  co_await std::move(syncing);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
