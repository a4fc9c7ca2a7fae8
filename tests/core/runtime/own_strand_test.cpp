#include "core/runtime/own_strand.hpp"

#include <chrono>
#include <future>
#include <optional>
#include <variant>

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/system/system_error.hpp>

#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/runtime/task.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;

// A race whose one side is itself awaited through on_own_strand, as the realtime loop reads a
// frame while it waits for other news: the plain side is due first and wins, and its
// cancellation of the other side is under way while that side, woken by the same advance,
// finishes. The cancellation must not reach into the finished side's freed state.
TEST(OnOwnStrand, a_side_on_its_own_strand_cancelled_as_it_finishes_ends_the_race_once) {
  Runtime runtime(4, 1);
  ManualClock clock;
  auto race = [](ManualClock& clock) -> asio::awaitable<std::size_t> {
    auto inner = on_own_strand(clock.sleep_for(2h));
    auto raced = co_await on_own_strand(clock.sleep_for(1h) || std::move(inner));
    co_return raced.index();
  };
  for (int round = 0; round < 200; ++round) {
    // A task's strand, the way the product races; and the plain executor, the way tests do.
    auto task = runtime.spawn(race(clock));
    auto plain = asio::co_spawn(runtime.executor(), race(clock), asio::use_future);
    ASSERT_TRUE(testing::eventually([&] { return clock.sleepers() == 4; })) << "round " << round;
    clock.advance(2h);
    EXPECT_EQ(testing::await_on(runtime.executor(), task.join()), std::optional<std::size_t>(0))
        << "round " << round;
    ASSERT_EQ(plain.wait_for(10s), std::future_status::ready) << "round " << round;
    EXPECT_EQ(plain.get(), 0u) << "round " << round;
    ASSERT_TRUE(testing::eventually([&] { return clock.sleepers() == 0; })) << "round " << round;
  }
}

// The awaiting coroutine's cancellation stops `op`, and the wait ends only once `op` has: from
// a task's strand and from the runtime's plain executor alike.
TEST(OnOwnStrand, the_awaiting_coroutines_cancellation_stops_op_before_the_wait_ends) {
  Runtime runtime(4, 1);
  ManualClock clock;
  auto wait = [](ManualClock& clock) -> asio::awaitable<bool> {
    try {
      co_await on_own_strand(clock.sleep_for(1h));
    } catch (const boost::system::system_error& e) {
      if (e.code() != asio::error::operation_aborted) throw;
      co_return clock.sleepers() == 0;
    }
    co_return false;
  };

  {
    SCOPED_TRACE("on a task's strand");
    auto task = runtime.spawn(wait(clock));
    ASSERT_TRUE(testing::eventually([&] { return clock.sleepers() == 1; }));
    task.abort();
    ASSERT_TRUE(testing::eventually([&] { return task.is_finished(); }));
    EXPECT_EQ(testing::await_on(runtime.executor(), task.join()), std::optional<bool>(true));
  }
  // From the plain executor of a one-thread runtime, so that the signal is emitted where the
  // coroutine runs: alone, and in the same turn as the advance that ends the sleep, when the
  // sleep's end is already queued on the race's strand ahead of the cancellation.
  for (bool woken_first : {false, true}) {
    SCOPED_TRACE(woken_first ? "emitted as the sleep ends" : "emitted alone");
    Runtime single(1, 1);
    asio::cancellation_signal signal;
    auto waited = asio::co_spawn(single.executor(), wait(clock),
                                 asio::bind_cancellation_slot(signal.slot(), asio::use_future));
    ASSERT_TRUE(testing::eventually([&] { return clock.sleepers() == 1; }));
    std::promise<void> emitted;
    asio::post(single.executor(), [&] {
      if (woken_first) clock.advance(1h);
      signal.emit(asio::cancellation_type::terminal);
      emitted.set_value();
    });
    emitted.get_future().wait();
    ASSERT_EQ(waited.wait_for(10s), std::future_status::ready);
    // Stopped by the cancellation, or ended by the sleep that was already over.
    EXPECT_EQ(waited.get(), !woken_first);
    EXPECT_EQ(clock.sleepers(), 0u);
  }
}

}  // namespace
}  // namespace zelto::core
