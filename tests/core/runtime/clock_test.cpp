/*
 * Tests the manual clock, the system clock and with_deadline, which races an operation against a
 * timeout. With ManualClock no real time has to pass: coroutines go to sleep, the test moves the
 * time with advance, and run_ready lets those that woke continue. The sleepers count serves both
 * as a signal that the coroutines are asleep before time moves and as proof that nothing stays
 * queued afterwards. The last test repeats the race on several threads, where polling takes the
 * place of run_ready.
 */
#include "core/runtime/clock.hpp"

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/system/system_error.hpp>

#include "core/runtime/runtime.hpp"
#include "runtime_test_support.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using testing::run_ready;

// Records how a coroutine's sleep ended.
asio::awaitable<void> sleep_and_note(Clock& clock, Clock::duration d, std::string label,
                                     std::vector<std::string>& log) {
  try {
    co_await clock.sleep_for(d);
    log.push_back(label);
  } catch (const boost::system::system_error& e) {
    log.push_back(label + (e.code() == asio::error::operation_aborted ? " aborted" : " error"));
  }
}

TEST(ManualClock, wakes_due_sleepers_in_deadline_order_and_leaves_the_rest) {
  asio::io_context io;
  ManualClock clock;
  std::vector<std::string> log;
  // "b" and "d" share a deadline on purpose: the expected log needs ties to wake in the order the
  // sleeps began.
  const std::pair<const char*, Clock::duration> sleeps[] = {
      {"a", 30ms}, {"b", 10ms}, {"c", 20ms}, {"d", 10ms}};
  for (const auto& [label, d] : sleeps) {
    asio::co_spawn(io, sleep_and_note(clock, d, label, log), asio::detached);
  }
  run_ready(io);
  ASSERT_EQ(clock.sleepers(), 4u);

  // 25ms covers the deadlines at 10, 10 and 20ms and leaves only "a", due at 30ms.
  clock.advance(25ms);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c"}));
  EXPECT_EQ(clock.sleepers(), 1u);

  // Brings the total to exactly 30ms, so a deadline counts as due when it is reached, not only
  // once it is passed.
  clock.advance(5ms);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c", "a"}));
  EXPECT_EQ(clock.sleepers(), 0u);
}

TEST(ManualClock, advance_moves_both_clocks_and_set_now_only_the_wall_clock) {
  ManualClock clock;
  const auto wall = clock.now();
  const auto steady = clock.steady_now();
  clock.advance(90s);
  EXPECT_EQ(clock.now() - wall, 90s);
  EXPECT_EQ(clock.steady_now() - steady, 90s);

  // A wall clock set back by a day must not disturb the steady one, which still shows the 90s
  // advanced above.
  clock.set_now(wall - 24h);
  EXPECT_EQ(clock.now(), wall - 24h);
  EXPECT_EQ(clock.steady_now() - steady, 90s);
}

TEST(ManualClock, due_or_negative_sleeps_end_without_advancing) {
  asio::io_context io;
  ManualClock clock;
  std::vector<std::string> log;
  asio::co_spawn(io, sleep_and_note(clock, 0ms, "zero", log), asio::detached);
  asio::co_spawn(io, sleep_and_note(clock, -5s, "negative", log), asio::detached);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"zero", "negative"}));
  EXPECT_EQ(clock.sleepers(), 0u);
}

TEST(ManualClock, cancelled_sleep_ends_at_once_and_leaves_the_queue) {
  asio::io_context io;
  ManualClock clock;
  std::vector<std::string> log;
  asio::cancellation_signal cancel;
  asio::co_spawn(io, sleep_and_note(clock, 1h, "sleeper", log),
                 asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  run_ready(io);
  ASSERT_EQ(clock.sleepers(), 1u);

  cancel.emit(asio::cancellation_type::terminal);
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"sleeper aborted"}));
  EXPECT_EQ(clock.sleepers(), 0u);
}

TEST(ManualClock, destroying_the_clock_releases_its_sleepers) {
  asio::io_context io;
  std::vector<std::string> log;
  {
    // The inner scope ends the clock while a coroutine still sleeps on it. The sleeper then
    // resumes with an abort after the clock is gone, which works because sleep_and_note touches
    // only its label and the log from there on.
    ManualClock clock;
    asio::co_spawn(io, sleep_and_note(clock, 1h, "sleeper", log), asio::detached);
    run_ready(io);
    ASSERT_EQ(clock.sleepers(), 1u);
  }
  run_ready(io);
  EXPECT_EQ(log, (std::vector<std::string>{"sleeper aborted"}));
}

TEST(SystemClock, due_sleep_returns_and_cancelled_sleep_aborts) {
  asio::io_context io;
  SystemClock clock;
  std::vector<std::string> log;
  asio::co_spawn(io, sleep_and_note(clock, 0ms, "due", log), asio::detached);
  asio::cancellation_signal cancel;
  asio::co_spawn(io, sleep_and_note(clock, 1h, "long", log),
                 asio::bind_cancellation_slot(cancel.slot(), asio::detached));
  run_ready(io);
  cancel.emit(asio::cancellation_type::terminal);
  // run() returns when the context has no work left, so it comes back promptly only if the
  // cancelled hour-long sleep has really ended.
  io.run();
  EXPECT_EQ(log, (std::vector<std::string>{"due", "long aborted"}));
}

// An operation that sleeps on the clock and records whether it got past its sleep.
asio::awaitable<int> slow_value(Clock& clock, Clock::duration d, int value, bool& finished) {
  // A cancelled sleep throws here, which leaves finished false and tells the caller that the
  // operation was cut short.
  co_await clock.sleep_for(d);
  finished = true;
  co_return value;
}

TEST(WithDeadline, returns_the_value_or_cancels_the_operation_at_the_deadline) {
  struct Case {
    const char* name;
    Clock::duration work;
    Clock::duration timeout;
    std::optional<int> expected;
    bool work_finished;
  };
  const Case cases[] = {
      {"work first", 10ms, 50ms, 7, true},
      {"deadline first", 50ms, 10ms, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    ManualClock clock;
    bool finished = false;
    bool returned = false;
    std::optional<int> result;
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          result = co_await with_deadline(clock, c.timeout, slow_value(clock, c.work, 7, finished));
          returned = true;
        },
        asio::detached);
    run_ready(io);
    // One sleeper is the operation and the other is the deadline; both must be queued before the
    // time moves.
    ASSERT_EQ(clock.sleepers(), 2u);

    // Moves just far enough for the earlier side: at 10ms the other is still 40ms from its end, so
    // only a cancellation can bring the sleepers down to zero.
    clock.advance(std::min(c.work, c.timeout));
    run_ready(io);
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(finished, c.work_finished);
    // The loser of the race was cancelled, not left asleep.
    EXPECT_EQ(clock.sleepers(), 0u);
  }
}

TEST(WithDeadline, rethrows_a_failure_at_once_instead_of_waiting_for_the_deadline) {
  asio::io_context io;
  ManualClock clock;
  std::string caught;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        auto failing = []() -> asio::awaitable<int> {
          // The unreachable co_return below makes this lambda a coroutine. Without it, the throw
          // would happen in the plain call to failing(), before with_deadline was entered.
          throw std::runtime_error("broken");
          co_return 0;
        };
        try {
          // The clock is never advanced in this test, so the exception cannot have waited for the
          // deadline.
          co_await with_deadline(clock, 1h, failing());
        } catch (const std::runtime_error& e) {
          caught = e.what();
        }
      },
      asio::detached);
  run_ready(io);
  EXPECT_EQ(caught, "broken");
  EXPECT_EQ(clock.sleepers(), 0u);
}

TEST(WithDeadline, void_operation_reports_whether_it_finished) {
  asio::io_context io;
  ManualClock clock;
  std::vector<bool> results;
  // The loop variable is gone by the time the coroutines run, hence its capture by value below.
  for (auto work : {5ms, 50ms}) {
    asio::co_spawn(
        io,
        [&, work]() -> asio::awaitable<void> {
          results.push_back(co_await with_deadline(clock, 20ms, clock.sleep_for(work)));
        },
        asio::detached);
  }
  run_ready(io);
  // For the 5ms operation both sides are now due, and it wins because sleepers wake in deadline
  // order. The 50ms operation is not due, so its deadline ends it and the result is false.
  clock.advance(20ms);
  run_ready(io);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(clock.sleepers(), 0u);
}

// One advance wakes both sides of the race at once, and on a multi-threaded runtime they resume
// on two threads: the side that wins cancels the other while that one is finishing too. Run many
// times, for the sanitizers to see any overlap.
TEST(WithDeadline, both_sides_waking_together_on_many_threads_end_the_race_once) {
  Runtime runtime(4, 1);
  ManualClock clock;
  for (int round = 0; round < 2000; ++round) {
    auto raced = asio::co_spawn(runtime.executor(), with_deadline(clock, 1h, clock.sleep_for(1h)),
                                asio::use_future);
    // Advancing before both sides are asleep would leave a late one with a deadline an hour beyond
    // the new time, and the round would not be the intended tie.
    ASSERT_TRUE(testing::eventually([&] { return clock.sleepers() == 2; })) << "round " << round;
    clock.advance(1h);
    // This wait is in real time and bounds a hang; without it, get() could block the test forever.
    ASSERT_EQ(raced.wait_for(10s), std::future_status::ready) << "round " << round;
    raced.get();  // either side may win
    // The losing side may still be unwinding on another thread. The next round waits for a count
    // of exactly 2, so it has to start from zero.
    ASSERT_TRUE(testing::eventually([&] { return clock.sleepers() == 0; })) << "round " << round;
  }
}

}  // namespace
}  // namespace zelto::core
