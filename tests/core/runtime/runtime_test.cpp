/*
 * Drives a real Runtime from the test thread, feeding it coroutines and blocking on their results
 * through await_on or futures. The checks cover which threads run blocking jobs and resumed
 * coroutines, how a job's exception reaches its awaiter, and that waiting jobs leave the io
 * threads free. Coroutine lambdas with captures are named locals, because a suspended coroutine
 * still reads its captures from the lambda object.
 */
#include "core/runtime/runtime.hpp"

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using testing::await_on;

TEST(Runtime, run_blocking_runs_on_the_pool_and_resumes_on_an_io_thread) {
  Runtime runtime(2, 2);
  auto io = runtime.executor();
  // Both flags start at the value that fails the test, so a job or resumption that never happens
  // cannot pass.
  bool fn_on_io_thread = true;
  bool resumed_on_io_thread = false;
  std::thread::id caller_thread, fn_thread;
  auto body = [&]() -> asio::awaitable<int> {
    caller_thread = std::this_thread::get_id();
    auto job = [&] {
      fn_thread = std::this_thread::get_id();
      fn_on_io_thread = io.running_in_this_thread();
      return 41 + 1;
    };
    const int value = co_await runtime.run_blocking(std::move(job));
    resumed_on_io_thread = io.running_in_this_thread();
    co_return value;
  };
  EXPECT_EQ(await_on(io, body()), 42);
  EXPECT_FALSE(fn_on_io_thread);
  EXPECT_NE(fn_thread, caller_thread);
  EXPECT_TRUE(resumed_on_io_thread);
}

TEST(Runtime, run_blocking_rethrows_at_the_await_and_handles_void) {
  Runtime runtime(2, 1);
  std::atomic<bool> ran = false;
  auto body = [&]() -> asio::awaitable<std::string> {
    auto job = [&] { ran = true; };
    co_await runtime.run_blocking(std::move(job));
    try {
      // The explicit int return type is needed: a body that only throws would deduce void and
      // repeat the case above.
      co_await runtime.run_blocking([]() -> int { throw std::runtime_error("disk gone"); });
    } catch (const std::runtime_error& e) {
      co_return e.what();
    }
    co_return "no exception";
  };
  EXPECT_EQ(await_on(runtime.executor(), body()), "disk gone");
  EXPECT_TRUE(ran);
}

TEST(Runtime, blocking_work_does_not_hold_up_the_io_threads) {
  Runtime runtime(2, 2);
  std::promise<void> release;
  // Shared, because each of the two jobs keeps its own copy and a plain future cannot be copied.
  auto released = release.get_future().share();
  // Both blocking workers wait; io work must still run.
  auto blocked = [&]() -> asio::awaitable<void> {
    // Named first: g++ 12 destroys a lambda's by-value captures twice when the lambda is
    // written inside the co_await expression.
    auto wait_for_release = [released] { released.wait(); };
    co_await runtime.run_blocking(std::move(wait_for_release));
  };
  auto first = asio::co_spawn(runtime.executor(), blocked(), asio::use_future);
  auto second = asio::co_spawn(runtime.executor(), blocked(), asio::use_future);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(await_on(runtime.executor(), []() -> asio::awaitable<int> { co_return 1; }()), 1);
  }
  // Must come before the two gets, which would otherwise wait forever on the parked jobs.
  release.set_value();
  first.get();
  second.get();
}

TEST(Runtime, stop_is_idempotent_and_spawn_runs_tasks) {
  Runtime runtime;
  auto handle = runtime.spawn([]() -> asio::awaitable<int> { co_return 5; }());
  EXPECT_EQ(await_on(runtime.executor(), handle.join()), std::optional<int>(5));
  runtime.stop();
  runtime.stop();
}

}  // namespace
}  // namespace zelto::core
