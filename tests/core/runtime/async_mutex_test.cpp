/*
 * Exercises AsyncMutex first with many coroutines on a four-thread pool, then on a single-threaded
 * io_context that run_ready turns step by step, which makes the order of events predictable. The
 * queueing tests take the lock from the test body, start coroutines that wait behind it, then drop
 * the guard and compare a log of labels. That log is shared by reference, so it must stay alive
 * while the coroutines run. A closing try_lock that succeeds shows that no guard was left behind.
 */
#include "core/runtime/async_mutex.hpp"

#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>

#include "core/runtime/runtime.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using testing::run_ready;

TEST(AsyncMutex, excludes_many_coroutines_on_the_thread_pool_held_across_awaits) {
  Runtime runtime(4, 1);
  const auto io = runtime.executor();
  AsyncMutex mutex(io);
  constexpr int workers = 32;
  constexpr int rounds = 20;
  int counter = 0;  // unsynchronised on purpose: only the mutex protects it
  std::atomic<int> inside = 0;
  std::atomic<int> most_inside = 0;

  auto worker = [&]() -> asio::awaitable<void> {
    for (int i = 0; i < rounds; ++i) {
      auto guard = co_await mutex.lock();
      const int now = ++inside;
      int seen = most_inside;
      // A failed exchange reloads seen, so the loop ends once the stored maximum is at least now,
      // whichever coroutine put it there.
      while (now > seen && !most_inside.compare_exchange_weak(seen, now)) {
      }
      // Read before the suspension and written back after it: two coroutines inside together could
      // both read 5 and both store 6, and the total would fall short of 640.
      const int before = counter;
      // Held across a suspension; another io thread may resume us.
      co_await asio::post(io, asio::use_awaitable);
      counter = before + 1;
      // Lowered while the guard is still held; after the release, the next holder could raise the
      // count to 2 without any real overlap.
      --inside;
    }
  };
  std::vector<std::future<void>> done;
  for (int w = 0; w < workers; ++w) {
    done.push_back(asio::co_spawn(runtime.executor(), worker, asio::use_future));
  }
  for (auto& f : done) f.get();
  EXPECT_EQ(counter, workers * rounds);
  EXPECT_EQ(most_inside, 1);
}

// Takes the lock, notes the label, and releases it.
asio::awaitable<void> take_and_note(AsyncMutex& mutex, std::string label,
                                    std::vector<std::string>& log) {
  // A cancelled wait surfaces as an exception from co_await. It is caught here because
  // asio::detached discards exceptions, and the log would show nothing.
  try {
    auto guard = co_await mutex.lock();
    log.push_back(label);
  } catch (const boost::system::system_error& e) {
    log.push_back(label + (e.code() == asio::error::operation_aborted ? " aborted" : " error"));
  }
}

TEST(AsyncMutex, hands_the_lock_to_waiters_in_arrival_order) {
  asio::io_context io;
  AsyncMutex mutex(io.get_executor());
  std::vector<std::string> log;
  auto held = mutex.try_lock();
  ASSERT_TRUE(held);
  for (const char* label : {"first", "second", "third", "fourth"}) {
    asio::co_spawn(io, take_and_note(mutex, label, log), asio::detached);
    // Letting each coroutine reach its wait before the next is spawned makes the loop order the
    // arrival order.
    run_ready(io);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(mutex.try_lock()) << "try_lock must not jump the queue";

  // One release is enough for all four, since each coroutine drops its guard at the end of its try
  // block and so lets the next one in.
  held.reset();
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third", "fourth"}));
  EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, cancelled_waiter_leaves_the_queue_without_the_lock) {
  asio::io_context io;
  AsyncMutex mutex(io.get_executor());
  std::vector<std::string> log;
  auto held = mutex.try_lock();
  ASSERT_TRUE(held);
  asio::cancellation_signal cancel;
  asio::co_spawn(io, take_and_note(mutex, "cancelled", log),
                 asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  asio::co_spawn(io, take_and_note(mutex, "next", log), asio::detached);
  run_ready(io);

  cancel.emit(asio::cancellation_type::terminal);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"cancelled aborted"}));
  EXPECT_FALSE(mutex.try_lock());

  held.reset();
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"cancelled aborted", "next"}));
  // "next" released it; the cancelled waiter holds nothing.
  EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, free_lock_is_taken_before_work_queued_ahead_of_it) {
  asio::io_context io;
  AsyncMutex mutex(io.get_executor());
  std::vector<std::string> log;
  auto taker = [&]() -> asio::awaitable<void> {
    // Posted before the lock is requested: if taking a free lock went through the executor's
    // queue, "queued" would be logged first.
    asio::post(io, [&] { log.push_back("queued"); });
    {
      auto guard = co_await mutex.lock();
      log.push_back("locked");
    }
    // Released with nobody waiting: free again at once.
    auto again = co_await mutex.lock();
    log.push_back("locked again");
  };
  asio::co_spawn(io, taker, asio::detached);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"locked", "locked again", "queued"}));
  EXPECT_TRUE(mutex.try_lock());
}

TEST(AsyncMutex, try_lock_and_guard_release) {
  asio::io_context io;
  AsyncMutex mutex(io.get_executor());
  auto first = mutex.try_lock();
  ASSERT_TRUE(first);
  EXPECT_FALSE(mutex.try_lock());
  // Leaves the optional engaged with a moved-from guard inside, so the reset below really runs
  // that guard's destructor.
  auto moved = std::move(*first);
  first.reset();
  EXPECT_FALSE(mutex.try_lock()) << "a moved-from guard must not unlock";
  { auto released = std::move(moved); }
  EXPECT_TRUE(mutex.try_lock());
}

}  // namespace
}  // namespace zelto::core
