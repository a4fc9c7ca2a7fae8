/*
 * Parks waiters under ids until the release posts each wake to its own executor; one mutex guards
 * flag and map, so a waiter is either in the release's snapshot or told at once not to wait.
 */
#include "tests/fake_server/answer_hold.hpp"

#include <boost/asio/post.hpp>
#include <utility>
#include <vector>

namespace zelto::fake {

void FakeHold::release() {
  std::vector<std::pair<std::size_t, boost::asio::any_io_executor>> woken;
  {
    std::lock_guard lock(mutex_);
    released_ = true;
    for (const auto& [id, waiter] : waiters_) woken.emplace_back(id, waiter.first);
  }
  // The wake runs where the waiter runs, which also removes it: a waiter gone by then is skipped.
  for (const auto& [id, executor] : woken) {
    // The captured shared pointer keeps the hold alive until the wake has run.
    boost::asio::post(executor, [self = shared_from_this(), id = id] { self->wake(id); });
  }
}

std::optional<std::size_t> FakeHold::add_waiter(boost::asio::any_io_executor executor,
                                                std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  if (released_) return std::nullopt;
  const std::size_t id = next_id_++;
  waiters_.emplace(id, std::make_pair(std::move(executor), std::move(wake)));
  return id;
}

void FakeHold::remove_waiter(std::size_t id) {
  std::lock_guard lock(mutex_);
  waiters_.erase(id);
}

void FakeHold::wake(std::size_t id) {
  std::lock_guard lock(mutex_);
  // The callback runs with the mutex held, so it must not call into this hold directly.
  if (const auto waiter = waiters_.find(id); waiter != waiters_.end()) waiter->second.second();
}

}  // namespace zelto::fake
