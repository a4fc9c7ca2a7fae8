/*
 * Checks Watch, a versioned value whose receivers wait for a version they have not seen yet.
 * Single-threaded cases use an io_context that runs only inside run_ready, so each wake-up happens
 * at a known point; the threaded cases use a Runtime or plain threads. A wait ends with true on a
 * change, false once the watch is gone, and an exception when cancelled.
 */
#include "core/runtime/watch.hpp"

#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "core/runtime/runtime.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using testing::run_ready;

TEST(Watch, changes_between_two_looks_coalesce_into_one_wake_up) {
  asio::io_context io;
  Watch<int> watch(0);
  auto receiver = watch.subscribe();
  watch.set(1);
  watch.set(2);
  watch.modify([](int& v) { v += 1; });
  // Versions count changes, not wake-ups: two sets and one modify take it from 0 to 3.
  EXPECT_EQ(watch.version(), 3u);

  std::vector<int> seen;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        while (co_await receiver.changed()) seen.push_back(receiver.get());
      },
      asio::detached);
  // The coroutine first runs here, after the three changes. Its first wait returns at once with
  // the value 2 + 1 = 3, and the second one parks.
  run_ready(io);
  EXPECT_EQ(seen, (std::vector<int>{3}));
  EXPECT_EQ(receiver.seen_version(), 3u);

  run_ready(io);
  EXPECT_EQ(seen, (std::vector<int>{3})) << "no change, no wake-up";

  watch.set(4);
  run_ready(io);
  EXPECT_EQ(seen, (std::vector<int>{3, 4}));
}

TEST(Watch, a_new_receiver_waits_for_the_next_change) {
  asio::io_context io;
  Watch<std::string> watch("first");
  watch.set("second");
  // A receiver starts at the version current when it subscribes, so "second" is readable but does
  // not count as a change.
  auto receiver = watch.subscribe();
  bool woke = false;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { woke = co_await receiver.changed(); }, asio::detached);
  run_ready(io);
  EXPECT_FALSE(woke);
  EXPECT_EQ(receiver.get(), "second");
  watch.set("third");
  run_ready(io);
  EXPECT_TRUE(woke);
}

TEST(Watch, set_from_another_thread_wakes_every_waiting_receiver) {
  Runtime runtime(2, 1);
  Watch<int> watch(0);
  auto wait_for_change = [&](WatchReceiver<int> receiver) -> asio::awaitable<int> {
    co_await receiver.changed();
    co_return receiver.get();
  };
  // Subscribing happens here on the test thread, before the setter starts. The set therefore
  // counts as unseen even if a coroutine reaches its wait only afterwards.
  auto a = asio::co_spawn(runtime.executor(), wait_for_change(watch.subscribe()), asio::use_future);
  auto b = asio::co_spawn(runtime.executor(), wait_for_change(watch.subscribe()), asio::use_future);
  std::thread setter([&] { watch.set(7); });
  setter.join();
  EXPECT_EQ(a.get(), 7);
  EXPECT_EQ(b.get(), 7);
}

TEST(Watch, concurrent_modify_loses_no_update) {
  Watch<int> watch(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) watch.modify([](int& v) { ++v; });
    });
  }
  for (auto& t : threads) t.join();
  // 8 threads times 500 increments; a read and write that were not one step would end lower.
  EXPECT_EQ(watch.get(), 4000);
  EXPECT_EQ(watch.version(), 4000u);
}

TEST(Watch, borrowed_snapshot_survives_later_sets) {
  Watch<std::string> watch("old");
  // The snapshot keeps the old value alive by itself, so a reader needs no lock while a set
  // replaces the current one.
  auto snapshot = watch.borrow();
  watch.set("new");
  EXPECT_EQ(*snapshot, "old");
  EXPECT_EQ(*watch.borrow(), "new");
}

TEST(Watch, cancelled_wait_ends_and_gone_watch_reports_false) {
  asio::io_context io;
  std::vector<std::string> log;
  auto note = [&](WatchReceiver<int>& receiver, std::string label) -> asio::awaitable<void> {
    try {
      log.push_back(label + (co_await receiver.changed() ? " changed" : " gone"));
    } catch (const boost::system::system_error&) {
      log.push_back(label + " aborted");
    }
  };
  // On the heap so that the test can destroy the watch while a receiver is still waiting.
  auto watch = std::make_unique<Watch<int>>(0);
  auto cancelled = watch->subscribe();
  auto orphaned = watch->subscribe();
  asio::cancellation_signal cancel;
  // The slot is tied to this coroutine alone, so the emit below must leave the orphaned wait
  // parked.
  asio::co_spawn(io, note(cancelled, "cancelled"),
                 asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  asio::co_spawn(io, note(orphaned, "orphaned"), asio::detached);
  run_ready(io);

  cancel.emit(asio::cancellation_type::terminal);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"cancelled aborted"}));

  watch.reset();
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"cancelled aborted", "orphaned gone"}));
}

}  // namespace
}  // namespace zelto::core
