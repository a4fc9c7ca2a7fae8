#include "core/session/session_local_copy.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/base/log.hpp"

namespace zelto::core {
namespace {

constexpr std::string_view log_target = "local_copy";

// What the writer needs from the session, taken under its lock.
struct WriteGrant {
  base::SecretBytes key;
  std::uint64_t noted_clears = 0;
};

// Only while signed in as the copy's person, with that person's account open: a copy built
// before a sign-out or an account switch must not land in anybody's database.
std::optional<WriteGrant> grant_write(AccountSession& session, const SessionState& state,
                                      const Snapshot& copy) {
  const auto* signed_in = std::get_if<AuthState::SignedIn>(&state.auth.value);
  if (!signed_in || !state.account) return std::nullopt;
  if (state.account->user != signed_in->me.id || copy.me.id != signed_in->me.id) {
    return std::nullopt;
  }
  WriteGrant grant{state.account->key.clone()};
  const std::lock_guard clears(session.clear_mutex);
  grant.noted_clears = session.clear_count;
  return grant;
}

std::int64_t as_checked_at(std::uint64_t contact_secs) {
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(contact_secs, max));
}

}  // namespace

boost::asio::awaitable<void> session_write_local_copy(AccountSession& session, Snapshot copy,
                                                      std::shared_ptr<LocalCopyWriteGate> gate) {
  AccountFiles* store = session.store();
  if (!store) co_return;

  std::optional<WriteGrant> grant;
  {
    // Released here without a change of the auth state, so nothing is published.
    auto guard = co_await session_lock(session);
    grant = grant_write(session, guard.state(), copy);
  }
  if (!grant) co_return;

  copy.checked_at = as_checked_at(session.last_contact.load());
  copy.max_offline_secs = session.max_offline_secs.load();

  // The job reaches into this frame, which waits for it to end.
  std::optional<StoreResult<void>> written;
  bool called_off = false;
  std::function<void()> job = [&] {
    if (gate && !gate->begin()) {
      called_off = true;
      return;
    }
    written.emplace(store->write_local_copy(ClearCount{session.clear_mutex, session.clear_count},
                                            grant->noted_clears, grant->key, copy));
  };
  bool stopped = false;
  try {
    auto waiting = session.run_blocking(std::move(job));
    co_await std::move(waiting);
  } catch (...) {
    stopped = true;
  }

  if (stopped || (!written && !called_off)) {
    log::info(log_target, "writing the local copy stopped");
  } else if (written && !*written) {
    log::info(log_target, "could not write the local copy", {{"error", written->error().text}});
  }
}

}  // namespace zelto::core
