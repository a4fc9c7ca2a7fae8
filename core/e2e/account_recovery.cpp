/*
 * Restores the account key from the typed words in two layers. e2e_recover does what needs no
 * engine lock: it opens the engine, refreshes the chat list and at the end runs the sync.
 * recover_locked does the rest under the lock, called through e2e_authorised, which supplies the
 * token. Chats that could not be rejoined travel back as the successful value, not as an error.
 */
#include "core/e2e/account_recovery.hpp"

#include <string>
#include <utility>

#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "core/base/error_codes.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/e2e/account_key_keep.hpp"
#include "core/e2e/chat_group_sync.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/key_directory.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/recovery.hpp"

namespace zelto::e2e {

namespace {

using Rejoined = std::vector<core::Uuid>;

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

// Copies the ids out inside the callback, so nothing refers to the chat state once with() has
// returned.
std::vector<core::Uuid> encrypted_chats(chat::CoreClient& client) {
  return client.chat().with([](const chat::ChatState& state) {
    std::vector<core::Uuid> ids;
    for (const auto& [id, row] : state.list.conversations) {
      if (row.encrypted) ids.push_back(id);
    }
    return ids;
  });
}

boost::asio::awaitable<core::CoreResult<Rejoined>> recover_locked(E2eEngine& engine,
                                                                  base::SecretString token,
                                                                  base::SecretString words,
                                                                  std::vector<core::Uuid> chats) {
  // The guard lives in the coroutine's frame, so the lock stays held across every co_await below.
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());

  // Parsing needs no request, so mistyped words end here before the key service is asked.
  auto secret = chat_e2e::recovery_words_parse(words.view());
  if (!secret.ok()) co_return coded(core::codes::e2e_wrong_words);

  auto reading = api_e2e_recovery_get(engine.api(), token.view());
  auto kept = co_await std::move(reading);
  if (!kept) co_return core::fail(std::move(kept).error());
  auto listing = api_e2e_user_devices(engine.api(), token.view(), state->user_id);
  auto directory = co_await std::move(listing);
  if (!directory) co_return core::fail(std::move(directory).error());
  if (!directory->account_key) co_return coded(core::codes::e2e_no_recovery);

  // The user id text must be the same as the one used for sealing in the set-up. The listed public
  // key ties the blob to the account's current key, so a blob that holds another key is turned
  // down, with the same code as mistyped words.
  auto key = chat_e2e::recovery_blob_open(kept->blob, uuid_text(state->user_id), secret.value(),
                                          directory->account_key->public_key);
  if (!key.ok()) co_return coded(core::codes::e2e_wrong_words);

  // From here on state changes, so everything that can reject the words stands above. The key is
  // kept before the rejoining, which is the last step.
  auto keeping = e2e_keep_account_key(engine, *state, token.view(), key.value());
  if (auto kept_key = co_await std::move(keeping); !kept_key) {
    co_return core::fail(std::move(kept_key).error());
  }
  auto topping_up = e2e_top_up_key_packages(engine, *state, token.view());
  if (auto topped_up = co_await std::move(topping_up); !topped_up) {
    co_return core::fail(std::move(topped_up).error());
  }
  auto rejoining = e2e_rejoin_chat(engine, *state, token.view(), std::move(chats));
  co_return co_await std::move(rejoining);
}

}  // namespace

boost::asio::awaitable<core::CoreResult<Rejoined>> e2e_recover(chat::CoreClient& client,
                                                               EnginePort& e2e,
                                                               base::SecretString words) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  if (auto opened = co_await std::move(opening); !opened) {
    co_return core::fail(std::move(opened).error());
  }
  // The refresh must come before encrypted_chats, which reads only the list in memory; a chat
  // missing there would not be rejoined.
  auto refreshing = chat::chat_refresh_list(client);
  if (auto refreshed = co_await std::move(refreshing); !refreshed) {
    co_return core::fail(std::move(refreshed).error());
  }
  std::vector<core::Uuid> chats = encrypted_chats(client);

  E2eEngine& engine = e2e.engine();
  // The token arrives by reference, so it is cloned: recover_locked takes its arguments by value,
  // and its frame owns them while it is suspended.
  auto start = [&engine, words = std::move(words),
                chats = std::move(chats)](const base::SecretString& token) mutable {
    return recover_locked(engine, token.clone(), std::move(words), std::move(chats));
  };
  auto recovering = e2e_authorised(client.session(), std::move(start));
  auto recovered = co_await std::move(recovering);
  // Only a failure stops here. A list of chats that were not rejoined is still a success and goes
  // on to the sync.
  if (!recovered) co_return recovered;

  // This device holds the account key now: the sync starts afresh, and its outcome is its own.
  e2e.sync_state().account_key_changed();
  // By now recover_locked has finished and its guard is gone, so the sync runs without this call
  // holding the engine lock.
  auto syncing = e2e.sync(client);
  co_await std::move(syncing);
  co_return recovered;
}

}  // namespace zelto::e2e
