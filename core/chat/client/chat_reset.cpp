#include "core/chat/client/chat_reset.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/records/upload_limits.hpp"
#include "core/store/file_cache.hpp"
#include "core/store/file_cache_sweep.hpp"

namespace zelto::chat {
namespace {

// The stored session item as read on the blocking pool: a failed read is told apart from a
// missing item.
boost::asio::awaitable<core::CoreResult<std::optional<core::SessionItem>>> read_stored_session(
    core::AccountSession& session) {
  std::optional<core::CoreResult<std::optional<core::SessionItem>>> read;
  auto job = [&session, &read] { read.emplace(session.keychain().read()); };
  co_await session.run_blocking(std::move(job));
  co_return std::move(*read);
}

boost::asio::awaitable<void> tidy_file_cache(CoreClient& client, const core::FileCache& cache,
                                             std::optional<Uuid> previous) {
  core::AccountSession& session = client.session();
  std::vector<Uuid> kept;
  {
    auto first = co_await read_stored_session(session);
    if (first && *first) {
      for (const core::KeptAccount& account : (*first)->kept) kept.push_back(account.user);
    }
  }
  auto current = co_await core::session_current_me(session);
  const std::optional<Uuid> current_id = current ? std::optional<Uuid>(current->id) : std::nullopt;

  const auto listed = [&](const Uuid& id) {
    return std::find(kept.begin(), kept.end(), id) != kept.end();
  };
  if (previous && previous != current_id && !listed(*previous)) {
    auto remove = [&cache, id = *previous] { core::cache_remove_account(cache, id); };
    co_await session.run_blocking(std::move(remove));
  }

  // A token in the store means a session will be restored, whose files must stay.
  auto second = co_await read_stored_session(session);
  if (!second) co_return;
  if (*second && !(*second)->token.empty()) co_return;
  std::vector<Uuid> keep = kept;
  // Whoever is signed in keeps their folder even when the store holds no token for them.
  if (current_id && !listed(*current_id)) keep.push_back(*current_id);
  auto sweep = [&cache, keep = std::move(keep)] { core::cache_sweep_accounts(cache, keep); };
  co_await session.run_blocking(std::move(sweep));
}

}  // namespace

boost::asio::awaitable<void> chat_reset_after_sign_out(CoreClient& client) {
  // Their tasks see the flag and stop; nothing is retried for the next account.
  client.running_uploads().cancel_all();
  client.e2e_attachments().clear();

  // The engine's sync flags (halted, failures, chats put in order, journal shown) start clear
  // for the next account.
  client.ports().e2e->forget_account();

  const std::optional<Uuid> previous = client.chat().with([](ChatState& state) {
    std::optional<Uuid> was = state.me_id;
    // Dropping a handle would leave its task running for the next account.
    state.outbox.abort_upload_tasks();
    state = ChatState{};
    return was;
  });

  FilePort& files = *client.ports().files;
  files.stop_all_downloads();

  if (auto cache = core::file_cache_from_config(client.config())) {
    co_await tidy_file_cache(client, *cache, previous);
  }

  files.empty_file_bytes();

  // Closes the last connection's typing queue.
  co_await client.typing_sender_slot().clear();

  client.upload_limits().replace(core::upload_limits_merge(client.config().upload_limits));

  chat_emit_client_event(client, events::Online{});
}

}  // namespace zelto::chat
