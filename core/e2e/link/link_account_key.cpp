/*
 * Makes sure the old device holds the account key the directory lists before its link goes on. A
 * key already kept is only compared with the listed one; otherwise the recovery words open the
 * stored blob and the key from it is kept in the engine state. The second entry point wraps this
 * check in the engine lock and hands out the user's id.
 */
#include "core/e2e/link/link_account_key.hpp"

#include <algorithm>
#include <utility>

#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/recovery.hpp"

namespace zelto::e2e {

namespace {

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_link_account_key(const base::SecretString* words,
                                                                    std::string_view token,
                                                                    EngineState& state,
                                                                    const core::ApiClient& api) {
  auto listing = api_e2e_user_devices(api, token, state.user_id);
  auto directory = co_await std::move(listing);
  if (!directory) co_return core::fail(std::move(directory).error());
  if (!directory->account_key) co_return coded(core::codes::e2e_no_recovery);
  const crypto::Bytes& listed = directory->account_key->public_key;

  auto kept = chat_e2e::trust_load_account_key(state.client);
  if (!kept.ok()) co_return core::fail(e2e_error_to_core(kept.error()));
  if (kept.value()) {
    const crypto::Bytes& own = kept.value()->public_key;
    // The sizes are compared first because this form of std::equal reads as many bytes from the
    // listed key as the own key has; a shorter listed key would be read past its end.
    const bool same = listed.size() == chat_e2e::account_seed_bytes &&
                      own.size() == listed.size() &&
                      std::equal(own.begin(), own.end(), listed.begin());
    if (!same) co_return coded(core::codes::e2e_link_broken);
    co_return core::CoreResult<void>{};
  }
  // Null means no words were given, which asks the person for them; an empty text goes on to the
  // parse and ends as wrong words.
  if (!words) co_return coded(core::codes::e2e_need_recovery_words);

  // The parse's refusal names a place or the checksum; it is not passed on all the same.
  auto secret = chat_e2e::recovery_words_parse(words->view());
  if (!secret.ok()) co_return coded(core::codes::e2e_wrong_words);
  auto reading = api_e2e_recovery_get(api, token);
  auto stored = co_await std::move(reading);
  if (!stored) co_return core::fail(std::move(stored).error());
  auto key =
      chat_e2e::recovery_blob_open(stored->blob, uuid_text(state.user_id), secret.value(), listed);
  if (!key.ok()) co_return coded(core::codes::e2e_wrong_words);
  // Stored only after the blob has opened, so wrong words leave the state without a key and the
  // person can try again.
  if (auto kept_now = chat_e2e::trust_store_account_key(state.client, key.value());
      !kept_now.ok()) {
    co_return core::fail(e2e_error_to_core(kept_now.error()));
  }
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_link_key_ready(
    E2eEngine& engine, const base::SecretString* words, std::string_view token) {
  // The guard lives until the coroutine ends, so the lock also covers the network reads inside the
  // check. The id is read from the state while the lock is still held.
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  auto checking = e2e_link_account_key(words, token, *state, engine.api());
  if (auto checked = co_await std::move(checking); !checked) {
    co_return core::fail(std::move(checked).error());
  }
  co_return state->user_id;
}

}  // namespace zelto::e2e
