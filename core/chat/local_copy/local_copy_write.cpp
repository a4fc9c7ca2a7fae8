/*
 * Writes a snapshot to the account's store behind a gate that can still refuse it. The right to
 * write is checked under the session lock, which is released before the database work goes to the
 * blocking pool. A WriteGrant carries the key and the clear count across that gap. Failures end in
 * the log; the caller gets no result.
 */
#include "core/chat/local_copy/local_copy_write.hpp"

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
#include "core/session/session_local_copy.hpp"

namespace zelto::chat {

namespace {

constexpr std::string_view log_target = "local_copy";

// What the job needs from the session once its lock is gone. The key is a clone, so it does not
// depend on the account staying open.
struct WriteGrant {
  core::SecretBytes key;
  std::uint64_t noted_clears = 0;
};

// The session's rule: only the signed-in person's copy, into that person's open account.
std::optional<WriteGrant> grant_write(core::AccountSession& session,
                                      const core::SessionState& state, const core::Snapshot& copy) {
  const auto* signed_in = std::get_if<core::AuthState::SignedIn>(&state.auth.value);
  if (!signed_in || !state.account) return std::nullopt;
  // The open account, the signed-in person and the copy's owner must be one id; after a change of
  // account in between, the old person's copy is refused.
  if (state.account->user != signed_in->me.id || copy.me.id != signed_in->me.id) {
    return std::nullopt;
  }
  WriteGrant grant{state.account->key.clone()};
  // Taken inside the session lock, so the order is session lock first, then clear_mutex. The count
  // noted here goes to the store beside the live one, so a clear made in between can be told.
  const std::lock_guard clears(session.clear_mutex);
  grant.noted_clears = session.clear_count;
  return grant;
}

// Caps at the largest int64 before the cast: 2^63 becomes 2^63 - 1 instead of turning negative.
std::int64_t as_checked_at(std::uint64_t contact_secs) {
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(contact_secs, max));
}

}  // namespace

boost::asio::awaitable<void> chat_write_local_copy(core::AccountSession& session,
                                                   core::Snapshot copy,
                                                   std::shared_ptr<LocalCopyWriteGate> gate) {
  if (!gate) {
    co_await core::session_write_local_copy(session, std::move(copy));
    co_return;
  }
  core::AccountFiles* store = session.store();
  if (!store) co_return;

  std::optional<WriteGrant> grant;
  {
    auto guard = co_await core::session_lock(session);
    grant = grant_write(session, guard.state(), copy);
  }
  if (!grant) co_return;

  // Replaces the stamps the copy came with: the time of building gives way to the session's last
  // contact.
  copy.checked_at = as_checked_at(session.last_contact.load());
  copy.max_offline_secs = session.max_offline_secs.load();

  // The job reaches into this frame, which waits for it to end.
  std::optional<core::StoreResult<void>> written;
  // A refusing gate leaves `written` empty, which is how the code below tells a skipped write from
  // a failed one.
  std::function<void()> job = [&] {
    if (!gate->begin()) return;
    written.emplace(
        store->write_local_copy(core::ClearCount{session.clear_mutex, session.clear_count},
                                grant->noted_clears, grant->key, copy));
  };
  bool stopped = false;
  // Anything thrown out of the wait is turned into a log line, and the coroutine then completes
  // normally.
  try {
    auto waiting = session.run_blocking(std::move(job));
    co_await std::move(waiting);
  } catch (...) {
    stopped = true;
  }

  if (stopped) {
    core::log::info(log_target, "writing the local copy stopped");
  } else if (written && !*written) {
    core::log::info(log_target, "could not write the local copy",
                    {{"error", written->error().text}});
  }
}

}  // namespace zelto::chat
