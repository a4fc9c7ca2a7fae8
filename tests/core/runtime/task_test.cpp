/*
 * Checks the life of a spawned task through its handle: joining, aborting, detaching and being cut
 * off by a runtime stop. Tasks mostly park on a ManualClock, and the test waits with eventually
 * until the clock counts the sleeper before it acts, so the outcome does not depend on thread
 * timing. A join gives the value, or nullopt (false for a void task) after an abort, and rethrows
 * other failures.
 */
#include "core/runtime/task.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using testing::await_on;
using testing::eventually;

// The flag is set only once the sleep returns normally; a cancelled sleep leaves the coroutine at
// the co_await, so woke stays false. The clock and the flag are held by reference and must outlive
// the task.
asio::awaitable<int> sleep_then(Clock& clock, Clock::duration d, int value,
                                std::atomic<bool>& woke) {
  co_await clock.sleep_for(d);
  woke = true;
  co_return value;
}

TEST(Task, join_returns_the_value_of_a_finished_task) {
  Runtime runtime(2, 1);
  auto handle = runtime.spawn([]() -> asio::awaitable<int> { co_return 42; }());
  EXPECT_EQ(await_on(runtime.executor(), handle.join()), std::optional<int>(42));
  EXPECT_TRUE(handle.is_finished());
}

TEST(Task, abort_cancels_a_sleeping_task_and_join_reports_it) {
  Runtime runtime(2, 1);
  ManualClock clock;
  std::atomic<bool> woke = false;
  auto handle = runtime.spawn(sleep_then(clock, 1h, 1, woke));
  // Without this wait the abort could arrive before the sleep began, which is the race the next
  // test covers.
  ASSERT_TRUE(eventually([&] { return clock.sleepers() == 1; }));
  EXPECT_FALSE(handle.is_finished());

  handle.abort();
  EXPECT_EQ(await_on(runtime.executor(), handle.join()), std::nullopt);
  EXPECT_TRUE(handle.is_finished());
  EXPECT_FALSE(woke);
  // Cancelling must also take the sleeper off the clock's count, not just end the task.
  EXPECT_EQ(clock.sleepers(), 0u);
}

TEST(Task, abort_before_the_task_runs_still_stops_it) {
  Runtime runtime(2, 1);
  ManualClock clock;
  std::atomic<bool> woke = false;
  auto handle = runtime.spawn(sleep_then(clock, 0ms, 1, woke));
  handle.abort();
  const auto result = await_on(runtime.executor(), handle.join());
  // Either the task won the race and finished, or the abort stopped it before its sleep.
  EXPECT_EQ(result.has_value(), woke.load());
}

TEST(Task, abort_from_many_threads_at_once_is_safe) {
  Runtime runtime(4, 1);
  ManualClock clock;
  std::atomic<bool> woke = false;
  auto handle = runtime.spawn(sleep_then(clock, 1h, 1, woke));
  ASSERT_TRUE(eventually([&] { return clock.sleepers() == 1; }));
  std::vector<std::thread> aborters;
  for (int i = 0; i < 8; ++i) aborters.emplace_back([&] { handle.abort(); });
  for (auto& t : aborters) t.join();
  EXPECT_EQ(await_on(runtime.executor(), handle.join()), std::nullopt);
}

TEST(Task, dropping_the_handle_detaches_without_aborting) {
  Runtime runtime(2, 1);
  ManualClock clock;
  std::atomic<bool> woke = false;
  {
    auto handle = runtime.spawn(sleep_then(clock, 1s, 1, woke));
    ASSERT_TRUE(eventually([&] { return clock.sleepers() == 1; }));
  }
  clock.advance(1s);
  EXPECT_TRUE(eventually([&] { return woke.load(); }));
}

TEST(Task, join_rethrows_a_failure_that_is_not_a_cancellation) {
  Runtime runtime(2, 1);
  auto handle = runtime.spawn([]() -> asio::awaitable<int> {
    throw std::runtime_error("task failed");
    // Never reached, but it makes the lambda a coroutine. Without it the throw would happen in the
    // call itself, on the test thread, before spawn got a task.
    co_return 0;
  }());
  EXPECT_THROW(await_on(runtime.executor(), handle.join()), std::runtime_error);
}

TEST(Task, void_task_joins_true_when_done_and_false_when_aborted) {
  Runtime runtime(2, 1);
  ManualClock clock;
  auto done = runtime.spawn([]() -> asio::awaitable<void> { co_return; }());
  auto sleeping = runtime.spawn(clock.sleep_for(1h));
  ASSERT_TRUE(eventually([&] { return clock.sleepers() == 1; }));
  sleeping.abort();
  EXPECT_TRUE(await_on(runtime.executor(), done.join()));
  EXPECT_FALSE(await_on(runtime.executor(), sleeping.join()));
}

TEST(Task, runs_on_its_own_strand) {
  Runtime runtime(4, 1);
  // Every continuation of one task is serialised: an unsynchronised counter stays exact.
  int counter = 0;
  auto body = [&]() -> asio::awaitable<int> {
    // Inside a spawned task this is the task's own executor. Posting to it suspends the loop on
    // each pass, so the 200 increments may move between the four io threads.
    const auto strand = co_await asio::this_coro::executor;
    for (int i = 0; i < 200; ++i) {
      ++counter;
      co_await asio::post(strand, asio::use_awaitable);
    }
    co_return counter;
  };
  auto handle = runtime.spawn(body());
  EXPECT_EQ(await_on(runtime.executor(), handle.join()), std::optional<int>(200));
}

TEST(Task, stopping_the_runtime_releases_parked_tasks_and_joiners) {
  // Declared before the runtime and so destroyed after it, since the parked task holds a reference
  // to it. The clock, declared later, is destroyed before the runtime.
  std::atomic<bool> woke = false;
  Runtime runtime(2, 1);
  ManualClock clock;
  auto handle = runtime.spawn(sleep_then(clock, 1h, 1, woke));
  std::atomic<bool> joining = false;
  auto join_it = [&]() -> asio::awaitable<std::optional<int>> {
    joining = true;  // parks in join() within this same io turn
    co_return co_await handle.join();
  };
  auto joiner = runtime.spawn(join_it());
  ASSERT_TRUE(eventually([&] { return clock.sleepers() == 1 && joining; }));
  runtime.stop();
  // The clock and the runtime now go out of scope with both coroutines suspended; the
  // sanitizer and valgrind runs check that nothing leaks or is touched after being freed.
  EXPECT_FALSE(woke);
}

}  // namespace
}  // namespace zelto::core
