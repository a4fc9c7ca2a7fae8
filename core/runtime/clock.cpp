/*
 * Implements sleeping on steady time twice: over an Asio timer, and over a hand-moved clock whose
 * sleepers sit in a wait queue. sleep_for turns an interval into a deadline for the virtual
 * sleep_until, so both clocks share its clamping. In the manual clock one mutex guards both times
 * and the queue; waiters are taken out under it and completed only after it is released.
 */
#include "core/runtime/clock.hpp"

#include <algorithm>
#include <cassert>
#include <mutex>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/runtime/wait_queue.hpp"

namespace zelto::core {

asio::awaitable<void> Clock::sleep_for(duration d) {
  const steady_time start = steady_now();
  // The longest interval that still fits after start: with steady time at 365 days,
  // duration::max() is cut by 365 days and the sum lands exactly on steady_time::max().
  const duration room = steady_time::max() - start;
  return sleep_until(start + std::clamp(d, duration::zero(), room));
}

Clock::system_time SystemClock::now() const { return std::chrono::system_clock::now(); }

Clock::steady_time SystemClock::steady_now() const { return std::chrono::steady_clock::now(); }

asio::awaitable<void> SystemClock::sleep_until(steady_time deadline) {
  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, deadline);
  co_await timer.async_wait(asio::use_awaitable);
}

struct ManualClock::Shared {
  std::mutex mutex;
  system_time wall;
  steady_time steady;
  detail::WaitQueue<steady_time> waiters;
};

namespace {

constexpr auto default_start = std::chrono::sys_days{std::chrono::year{2024} / 1 / 1};

}  // namespace

ManualClock::ManualClock() : ManualClock(system_time{default_start}) {}

ManualClock::ManualClock(system_time start) : shared_(std::make_shared<Shared>()) {
  shared_->wall = start;
  // Far from the epoch so that code subtracting intervals from "now" stays positive.
  shared_->steady = steady_time{std::chrono::hours{24 * 365}};
}

// Sleepers still waiting are woken as cancelled, so their coroutines unwind instead of leaking.
ManualClock::~ManualClock() {
  std::vector<detail::Waiter> left;
  {
    std::lock_guard lock(shared_->mutex);
    left = shared_->waiters.take_all();
  }
  detail::complete_all(left, asio::error::operation_aborted);
}

Clock::system_time ManualClock::now() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->wall;
}

Clock::steady_time ManualClock::steady_now() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->steady;
}

asio::awaitable<void> ManualClock::sleep_until(steady_time deadline) {
  // The same <= as in advance(), so a deadline equal to the current time counts as reached in both
  // places.
  return detail::park(std::weak_ptr<Shared>(shared_), deadline,
                      [deadline](Shared& s) { return deadline <= s.steady; });
}

void ManualClock::advance(duration d) {
  assert(d >= duration::zero());
  std::vector<detail::Waiter> due;
  {
    std::lock_guard lock(shared_->mutex);
    // With asserts compiled out, a negative d becomes a zero step, so steady time never runs
    // backwards.
    const duration step = std::max(d, duration::zero());
    shared_->steady += step;
    shared_->wall += std::chrono::duration_cast<system_time::duration>(step);
    const steady_time now = shared_->steady;
    // Steady time has already moved here, so at 10 s an advance of 5 s takes deadlines up to and
    // including 15 s.
    due = shared_->waiters.take_while([now](steady_time deadline) { return deadline <= now; });
  }
  // Posted in deadline order, so a single-threaded executor resumes them in that order.
  detail::complete_all(due);
}

void ManualClock::set_now(system_time t) {
  std::lock_guard lock(shared_->mutex);
  shared_->wall = t;
}

std::size_t ManualClock::sleepers() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->waiters.size();
}

}  // namespace zelto::core
