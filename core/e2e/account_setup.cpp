/*
 * Sets up an account's encryption in two calls that share state->pending_setup. e2e_begin_setup
 * makes a key and a recovery secret, keeps them there and returns the words; e2e_finish_setup
 * checks the words typed back, then publishes and stores the key. Both open the engine first and
 * do their main work under its lock, with a token from e2e_authorised. Until the second call
 * nothing is sent to the key service except the question whether a recovery exists.
 */
#include "core/e2e/account_setup.hpp"

#include <span>
#include <string>
#include <utility>

#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "core/api/api_send.hpp"
#include "core/base/base64.hpp"
#include "core/base/error_codes.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/recovery.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace {

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

// Errors that are not an answer of the server, such as the local wrong_state, hold no Api part and
// give false whatever the code.
bool server_answered(const core::CoreError& error, std::string_view code) {
  const auto* answer = error.get_if<core::CoreError::Api>();
  return answer && answer->code == code;
}

// PUT v1/e2e/account-key {public_key}; the answer's body is not read.
boost::asio::awaitable<core::CoreResult<void>> api_e2e_put_account_key(
    const core::ApiClient& api, std::string_view token, crypto::BytesView public_key) {
  core::json::Writer body;
  body.begin_object();
  // The key is raw bytes, so it travels as base64 text inside the JSON.
  body.field("public_key", core::base64_encode(public_key));
  body.end_object();
  auto request = e2e_request(api, "PUT", "v1/e2e/account-key", token);
  request.json_body(body.take());
  co_return co_await core::api_send_empty(std::move(request));
}

boost::asio::awaitable<core::CoreResult<base::SecretString>> begin_locked(
    E2eEngine& engine, base::SecretString token) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());

  // Asked before anything is generated, so an account that already has a recovery keeps its state
  // here untouched.
  auto asking = e2e_recovery_exists(engine.api(), token.view());
  auto exists = co_await std::move(asking);
  if (!exists) co_return core::fail(std::move(exists).error());
  if (*exists) co_return coded(core::codes::e2e_already_set_up);

  auto key = chat_e2e::account_key_generate();
  if (!key.ok()) co_return core::fail(e2e_error_to_core(key.error()));
  auto secret = chat_e2e::recovery_secret_generate();
  if (!secret.ok()) co_return core::fail(e2e_error_to_core(secret.error()));
  // The words must be made before the secret is moved into the pending set-up below.
  base::SecretString phrase = chat_e2e::recovery_words_make(secret.value());
  // Beginning again replaces the earlier key and secret, so only the words returned last can
  // finish the set-up.
  state->pending_setup.reset();
  state->pending_setup.emplace(PendingSetup{std::move(key).value(), std::move(secret).value()});
  co_return phrase;
}

// The blob kept at the key service. A blob already kept there ("e2e.recovery_stale") counts as
// this one when it opens with the pending words and key: an earlier try of this very set-up
// stored it and lost the answer.
boost::asio::awaitable<core::CoreResult<void>> keep_recovery_blob(E2eEngine& engine,
                                                                  std::string_view token,
                                                                  const std::string& user,
                                                                  const PendingSetup& pending,
                                                                  crypto::BytesView blob) {
  auto putting = api_e2e_recovery_put(engine.api(), token, blob);
  auto put = co_await std::move(putting);
  if (put) co_return core::CoreResult<void>{};
  // Only the stale answer leads on to the comparison; any other failure is returned as it is.
  if (!server_answered(put.error(), core::codes::e2e_recovery_stale)) {
    co_return core::fail(std::move(put).error());
  }
  // Example: a first try stores the blob but its answer is lost, so finishing fails and the
  // pending set-up is put back. The second try is told the blob is stale, reads the kept one,
  // opens it with the same secret and succeeds.
  auto reading = api_e2e_recovery_get(engine.api(), token);
  auto kept = co_await std::move(reading);
  if (!kept) co_return core::fail(std::move(kept).error());
  auto opened = chat_e2e::recovery_blob_open(kept->blob, user, pending.secret,
                                             pending.account_key.public_key);
  // A blob that does not open with these words belongs to another set-up, and replacing it is not
  // attempted.
  if (!opened.ok()) co_return coded(core::codes::e2e_already_set_up);
  co_return core::CoreResult<void>{};
}

// From the typed check to the key packages; the pending set-up is the caller's.
boost::asio::awaitable<core::CoreResult<void>> finish_steps(E2eEngine& engine, EngineState& state,
                                                            std::string_view token,
                                                            const PendingSetup& pending,
                                                            std::span<const TypedWord> typed) {
  {
    // PendingSetup keeps the secret and not the phrase, so the words are made again for the check.
    // The block ends the phrase's life before the first request.
    const base::SecretString phrase = chat_e2e::recovery_words_make(pending.secret);
    if (!setup_words_match(phrase.view(), typed)) co_return coded(core::codes::e2e_wrong_words);
  }

  // The first step that changes anything outside this device, hence after the word check. A
  // failure further down does not undo it; a retry runs all the steps again with the same pending
  // key.
  auto publishing = api_e2e_put_account_key(engine.api(), token, pending.account_key.public_key);
  if (auto published = co_await std::move(publishing); !published) co_return published;

  auto registering = e2e_register_device(engine, state, token, pending.account_key);
  if (auto registered = co_await std::move(registering); !registered) co_return registered;

  // As in e2e_keep_account_key, the key is stored only once the device is registered under it.
  if (auto stored = chat_e2e::trust_store_account_key(state.client, pending.account_key);
      !stored.ok()) {
    co_return core::fail(e2e_error_to_core(stored.error()));
  }

  // Recovery opens the blob with this same text form of the user id, so the two must not differ.
  const std::string user = uuid_text(state.user_id);
  auto blob = chat_e2e::recovery_blob_seal(pending.account_key, user, pending.secret);
  if (!blob.ok()) co_return core::fail(e2e_error_to_core(blob.error()));
  // The arguments are passed as references and views; they stay valid because the call is awaited
  // while this frame still holds them.
  auto keeping = keep_recovery_blob(engine, token, user, pending, blob.value());
  if (auto kept = co_await std::move(keeping); !kept) co_return kept;

  // Last, so key packages are topped up only when the recovery blob is known to be kept.
  auto topping_up = e2e_top_up_key_packages(engine, state, token);
  co_return co_await std::move(topping_up);
}

boost::asio::awaitable<core::CoreResult<void>> finish_locked(E2eEngine& engine,
                                                             base::SecretString token,
                                                             std::vector<TypedWord> typed) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  // Finishing needs a set-up begun earlier in this same state. After a success the pending one is
  // gone, so finishing a second time also ends here.
  if (!state || !state->pending_setup) co_return core::fail(core::CoreError::wrong_state());
  // Moving out of an optional leaves it holding a moved-from value, so the reset is needed to mark
  // that nothing is pending.
  PendingSetup pending = std::move(*state->pending_setup);
  state->pending_setup.reset();

  // finish_steps only borrows pending, which is why it can be put back whole after a failure.
  auto finishing = finish_steps(engine, *state, token.view(), pending, typed);
  auto finished = co_await std::move(finishing);
  // Kept unchanged, so the words can be typed again or the page can retry.
  if (!finished) state->pending_setup.emplace(std::move(pending));
  co_return finished;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<base::SecretString>> e2e_begin_setup(
    chat::CoreClient& client, EnginePort& e2e) {
  // Opened before the lock is taken: begin_locked needs an open state and otherwise answers
  // wrong_state.
  auto opening = e2e_engine_open(e2e.engine_ptr());
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  E2eEngine& engine = e2e.engine();
  // The engine is captured by reference, so the port that owns it must outlive this coroutine. The
  // token is cloned into begin_locked's own frame.
  auto start = [&engine](const base::SecretString& token) {
    return begin_locked(engine, token.clone());
  };
  auto beginning = e2e_authorised(client.session(), std::move(start));
  co_return co_await std::move(beginning);
}

boost::asio::awaitable<core::CoreResult<void>> e2e_finish_setup(chat::CoreClient& client,
                                                                EnginePort& e2e,
                                                                std::vector<TypedWord> typed) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  E2eEngine& engine = e2e.engine();
  // The lambda is mutable because the typed words are moved out of it into finish_locked, which
  // then owns them across its suspensions.
  auto start = [&engine, typed = std::move(typed)](const base::SecretString& token) mutable {
    return finish_locked(engine, token.clone(), std::move(typed));
  };
  auto finishing = e2e_authorised(client.session(), std::move(start));
  auto finished = co_await std::move(finishing);
  // A failed finish leaves the sync state alone, since no set-up was completed.
  if (!finished) co_return finished;

  // This device holds the account key now: the sync starts afresh, and its outcome is its own.
  e2e.sync_state().account_key_changed();
  // Whatever the sync yields is not looked at, so a finished set-up is reported as a success
  // either way.
  auto syncing = e2e.sync(client);
  co_await std::move(syncing);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
