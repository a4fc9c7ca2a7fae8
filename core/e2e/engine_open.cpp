#include "core/e2e/engine_open.hpp"

#include <array>
#include <filesystem>
#include <span>
#include <system_error>

#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/e2e_clock.hpp"
#include "core/base/log.hpp"
#include "core/e2e/e2e_state_key.hpp"
#include "core/e2e/encrypted_chats.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_suite.hpp"
#include "core/e2e/journal_replay.hpp"
#include "core/e2e/local_history.hpp"
#include "core/session/device.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_db.hpp"

namespace zelto::e2e {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view log_target = "e2e";
constexpr std::string_view state_db_name = "e2e.db";

struct SignedIn {
  base::SecretString token;
  core::Uuid user;
  base::SecretBytes key;
};

// Copied under the session lock, held for nothing else.
boost::asio::awaitable<std::optional<SignedIn>> signed_in_copy(core::AccountSession& session) {
  auto guard = co_await core::session_lock(session);
  std::optional<SignedIn> copy;
  if (guard->auth.is<core::AuthState::SignedIn>() && guard->token && guard->account) {
    copy = SignedIn{guard->token->clone(), guard->account->user, guard->account->key.clone()};
  }
  co_return copy;
}

chat_e2e::E2eResult<chat_e2e::E2eClient> open_client(const fs::path& path,
                                                     const base::SecretBytes& key, bool classic) {
  return chat_e2e::client_open(
      path, std::span<const std::uint8_t, chat_e2e::state_key_bytes>(key.data(), key.size()),
      classic);
}

// A file that does not open with this key is another key's, or no state database: it is removed
// and one empty state made in its place. There is no third attempt.
core::CoreResult<chat_e2e::E2eClient> open_or_start_empty(const fs::path& path,
                                                          const base::SecretBytes& local_key,
                                                          const core::Uuid& user, bool classic) {
  {
    const base::SecretBytes key = e2e_state_key(local_key.view(), user);
    auto first = open_client(path, key, classic);
    if (first.ok()) return std::move(first).value();
    if (first.error().kind() != chat_e2e::E2eError::Kind::WrongKey) {
      return core::fail(e2e_error_to_core(first.error()));
    }
  }
  core::log::warn(log_target, "the encryption state did not open with this key; starting empty");
  if (auto removed = core::store_remove_db_files(path); !removed) {
    return core::fail(core::CoreError::storage(removed.error().message()));
  }
  const base::SecretBytes key = e2e_state_key(local_key.view(), user);
  auto second = open_client(path, key, classic);
  if (!second.ok()) return core::fail(e2e_error_to_core(second.error()));
  return std::move(second).value();
}

}  // namespace

boost::asio::awaitable<core::CoreResult<std::shared_ptr<E2eEngine>>> e2e_engine_open(
    std::shared_ptr<E2eEngine> engine) {
  using Answer = core::CoreResult<std::shared_ptr<E2eEngine>>;
  if (!engine) co_return core::fail(core::err_from_code(code_unavailable));
  std::optional<SignedIn> signed_in = co_await signed_in_copy(engine->session());
  if (!signed_in) co_return core::fail(core::err_from_code(code_unavailable));
  const core::DeviceInfo device = core::device_info_build(engine->session().device());
  if (!device.id) co_return core::fail(core::err_from_code(code_no_device));
  const core::Uuid user = signed_in->user;
  const core::Uuid device_id = *device.id;

  EngineGuard guard = co_await e2e_engine_lock(*engine);
  if (const EngineState* open = guard.state();
      open && open->user_id == user && open->device_id == device_id) {
    co_return Answer(engine);
  }
  guard.slot().reset();
  engine->seen_seqs.with([](SeenSeqs& seen) { seen.clear(); });
  engine->encrypted_chats.with([](std::set<core::Uuid>& chats) { chats.clear(); });

  const fs::path folder = core::account_dir(engine->account_root(), user);
  std::error_code made;
  fs::create_directories(folder, made);
  if (made) co_return core::fail(core::CoreError::storage(made.message()));
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);

  const std::string_view token = signed_in->token.view();
  bool classic = false;
  bool suite_settled = false;
  auto config = co_await api_e2e_config(engine->api(), token);
  if (config) {
    e2e_note_config(*engine, *config);
    classic = config_classic(*config);
    suite_settled = true;
  } else {
    // Taken for the default suite, a device would make its identity and groups in a suite the
    // service may not run; the identity's own suite is used below instead.
    core::log::info(log_target, "could not read the encryption configuration",
                    {{"error", core::err_code(config.error())}});
  }

  auto client = open_or_start_empty(folder / state_db_name, signed_in->key, user, classic);
  if (!client) co_return core::fail(std::move(client).error());

  chat_e2e::E2eClient opened = std::move(client).value();
  std::shared_ptr<core::Clock> clock_owner = engine->clock_ptr();
  opened.clock = [clock_owner] { return chat_e2e::e2e_ms_since_epoch(clock_owner->now()); };
  EngineState& state = guard.slot().emplace(
      EngineState{std::move(opened), user, device_id, signed_in->key.clone(), suite_settled, {}});
  engine->open_account.with([&](std::optional<OpenAccountKey>& account) {
    account.reset();
    account = OpenAccountKey{user, signed_in->key.clone()};
  });
  e2e_note_bound_chats(*engine, state);

  // Without an identity (or when it cannot be read) the suite stays open and the replay is
  // skipped; whatever fixes a suite later settles it first.
  auto identity = chat_e2e::client_own_identity(state.client);
  if (identity.ok()) {
    if (!state.suite_settled) (void)e2e_suite_from_identity(state);
    // Commits and messages whose answer a crash or a lost connection took go out again.
    LocalHistory history = e2e_local_history(*engine, state);
    auto replay = e2e_journal_replay(*engine, state, token, history);
    auto replayed = co_await std::move(replay);
    if (!replayed) {
      core::log::info(log_target, "journaled work not posted yet",
                      {{"error", core::err_code(replayed.error())}});
    } else if (!replayed->empty()) {
      // The page sees them with the next sync pass, as that pass's own.
      engine->unshown.with([&](UnshownChanges& unshown) {
        for (ReplayedMessage& message : *replayed) unshown.replayed.push_back(std::move(message));
      });
    }
  }
  co_return Answer(engine);
}

}  // namespace zelto::e2e
