#include <algorithm>
#include <chrono>

#include "core/base/log.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

namespace {
constexpr std::chrono::milliseconds first_wait{10};
constexpr std::chrono::milliseconds longest_wait{200};
}  // namespace

boost::asio::awaitable<EngineGuard> e2e_engine_lock(E2eEngine& engine) {
  // Held through the whole attempt loop, so this process's other tasks queue behind a task that
  // waits for another process.
  core::AsyncMutex::Guard held = co_await engine.lock_.lock();
  EngineFileLock file;
  std::chrono::milliseconds wait = first_wait;
  for (;;) {
    const EngineFileLock::Attempt attempt = file.try_take(engine.account_root());
    if (attempt.outcome == EngineFileLock::Outcome::locked) break;
    if (attempt.outcome == EngineFileLock::Outcome::failed) {
      core::log::warn("e2e", "could not take the engine's file lock", {{"error", attempt.error}});
      break;
    }
    co_await engine.clock().sleep_for(wait);
    wait = std::min(wait * 2, longest_wait);
  }
  // Checked once both locks are held, so a sign-out during the wait for the file is seen too.
  if (engine.reset_requested.exchange(false)) engine.slot_.reset();
  co_return EngineGuard(engine, std::move(file), std::move(held));
}

}  // namespace zelto::e2e
