#include "core/chat/realtime/realtime_prepare.hpp"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/local_copy/local_copy_restore.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/watch.hpp"
#include "core/session/session_confirm_me.hpp"
#include "core/session/session_end.hpp"
#include "core/store/file_cache.hpp"
#include "core/store/file_cache_sweep.hpp"

namespace zelto::chat {

namespace {

// Reads the stored session and walks the cache folder: both block, so both run on the blocking
// pool.
boost::asio::awaitable<void> sweep_other_accounts(CoreClient& client, core::FileCache cache,
                                                  Uuid me) {
  core::AccountSession& session = client.session();
  auto job = [&session, cache = std::move(cache), me] {
    std::vector<Uuid> keep;
    auto item = session.keychain().read();
    if (item && *item) {
      for (const auto& kept : (*item)->kept) keep.push_back(kept.user);
    }
    keep.push_back(me);
    core::cache_sweep_accounts(cache, keep);
  };
  // Bound first: g++ 12 destroys temporaries of a co_await expression twice.
  auto sweeping = session.run_blocking(std::move(job));
  co_await std::move(sweeping);
}

// A restored list goes to the page before anything goes to the server, so the page draws it at
// once and the server's answers update it after; a page that never asks for it holds the
// connection back this long at most.
constexpr auto page_list_wait = std::chrono::seconds(3);

// True once the list has been sent, false when the client went away first.
boost::asio::awaitable<bool> until_list_sent(CoreClient& client) {
  auto sent = client.list_sent_to_page().subscribe();
  while (!*sent.borrow_and_mark_seen()) {
    if (!co_await sent.changed()) co_return false;
  }
  co_return true;
}

}  // namespace

boost::asio::awaitable<bool> realtime_prepare_session(CoreClient& client) {
  if (co_await chat_restore_local_copy(client)) {
    auto sent = until_list_sent(client);
    auto waiting = core::with_deadline(client.session().clock(), page_list_wait, std::move(sent));
    co_await std::move(waiting);
  }

  auto confirmed = co_await core::session_confirm_me(client.session());
  bool revoked = false;
  if (!confirmed && core::session_ending_error(confirmed.error(), revoked)) co_return false;

  auto me = co_await core::session_current_me(client.session());
  if (!me) co_return true;
  const Uuid me_id = me->id;
  client.chat().with([&me_id](ChatState& state) { state.me_id = me_id; });
  if (auto cache = core::file_cache_from_config(client.config())) {
    auto sweeping = sweep_other_accounts(client, std::move(*cache), me_id);
    co_await std::move(sweeping);
  }
  co_return true;
}

}  // namespace zelto::chat
