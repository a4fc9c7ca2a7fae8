/*
 * Checks how long leaving the program waits for the last local save, using a clock that moves only
 * when a test advances it. start_exit runs the exit work on a second thread, while the test waits
 * until the expected number of coroutines sleep and then moves the clock. An ExitWriteGate shared
 * by both sides settles whether the write begins or the deadline gives it up. The flags in Write
 * record how far the write got.
 */
#include "desktop/app/exit_work.hpp"

#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <boost/system/system_error.hpp>

#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::desktop {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Atomic because the write sets them on the runtime's threads while the test reads them from its
// own. The coroutine holds a shared_ptr, so the flags outlast either side.
struct Write {
  std::atomic<bool> began{false};
  std::atomic<bool> refused{false};
  std::atomic<bool> written{false};
};

// A write that waits `before` for its turn, then `during` at the database.
asio::awaitable<void> slow_write(core::ManualClock& clock, std::shared_ptr<Write> w,
                                 core::Clock::duration before, core::Clock::duration during,
                                 std::shared_ptr<ExitWriteGate> gate) {
  // A zero wait is skipped altogether, so it does not show up among the sleepers that the tests
  // count.
  if (before > 0s) co_await clock.sleep_for(before);
  // A refusal means the deadline came first; the write must then end without touching the
  // database.
  if (!gate->begin()) {
    w->refused = true;
    co_return;
  }
  w->began = true;
  if (during > 0s) co_await clock.sleep_for(during);
  w->written = true;
}

// The co_return is not reached, but it makes this a coroutine, so the error is thrown when the
// write is awaited and not when it is created.
asio::awaitable<void> failing_write(std::exception_ptr error) {
  std::rethrow_exception(error);
  co_return;
}

// Advancing the clock before a coroutine has gone to sleep would start its wait from the later
// time, and the deadline might not fire. The count must match exactly; if it does not reach n,
// this does not return.
void wait_for_sleepers(const core::ManualClock& clock, std::size_t n) {
  while (clock.sleepers() != n) std::this_thread::yield();
}

class ExitWork : public ::testing::Test {
 protected:
  // Starts the exit work on its own thread, as the main thread would block on it.
  std::future<void> start_exit(core::Clock::duration before, core::Clock::duration during) {
    // The durations are captured by value because start_exit returns before the write runs.
    LocalCopySave save = [this, before, during](std::shared_ptr<ExitWriteGate> gate) {
      return slow_write(clock, write, before, during, std::move(gate));
    };
    // The thread gets its own copy of save, since the local one is gone by then. A future from
    // std::async waits in its destructor, so the thread cannot outlive the fixture it uses.
    return std::async(std::launch::async, [this, save] { run_exit_work(runtime, clock, save); });
  }

  core::Runtime runtime{2, 1};
  core::ManualClock clock;
  std::shared_ptr<Write> write = std::make_shared<Write>();
};

TEST_F(ExitWork, ends_as_soon_as_a_quick_write_is_done) {
  auto exit = start_exit(0s, 0s);
  exit.wait();
  EXPECT_TRUE(write->written);
  // The clock was not moved, so the exit cannot have waited for the deadline, and the deadline's
  // own sleep must have been taken back.
  EXPECT_EQ(clock.sleepers(), 0u);
}

TEST_F(ExitWork, gives_up_a_write_that_has_not_started_by_the_deadline) {
  auto exit = start_exit(5s, 0s);
  wait_for_sleepers(clock, 2);  // the write's wait and the deadline
  clock.advance(desk_exit_save_timeout);
  exit.wait();
  EXPECT_FALSE(write->began);
  // Had the write not been stopped, its turn would now be refused.
  clock.advance(10s);
  EXPECT_FALSE(write->written);
}

TEST_F(ExitWork, waits_past_the_deadline_for_a_write_already_at_the_database) {
  // The write begins at once and needs 3 s. The deadline has to fall before that, and the 2 s
  // added afterwards complete the write only if the deadline is at least 1 s.
  auto exit = start_exit(0s, 3s);
  wait_for_sleepers(clock, 2);
  clock.advance(desk_exit_save_timeout);
  wait_for_sleepers(clock, 1);  // the deadline has passed; only the write sleeps
  // A zero wait only asks for the state: timeout means the exit thread is still held by the write.
  EXPECT_EQ(exit.wait_for(0s), std::future_status::timeout);
  clock.advance(2s);
  exit.wait();
  EXPECT_TRUE(write->written);
}

TEST_F(ExitWork, a_failing_or_stopped_write_does_not_stop_the_exit_and_is_logged) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    const char* logged;
  };
  const Case cases[] = {
      {"failing", std::make_exception_ptr(std::runtime_error("disk full")),
       "local copy write failed error=\"disk full\""},
      {"stopped",
       std::make_exception_ptr(boost::system::system_error(asio::error::operation_aborted)),
       "local copy not written: its write was stopped"},
  };
  auto& logs = core::testing_support::LogCapture::get();
  ASSERT_TRUE(logs.installed());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the log, so lines from the previous case cannot satisfy the search below.
    logs.take();
    LocalCopySave save = [error = c.error](std::shared_ptr<ExitWriteGate>) {
      return failing_write(error);
    };
    // Runs on the test's own thread: the write fails at once, so no clock has to be moved. An
    // exception escaping from here would fail the test.
    run_exit_work(runtime, clock, save);
    EXPECT_NE(logs.take().find(c.logged), std::string::npos);
  }
}

// Both orders are tried, and the first call wins each time. After begin() the exit learns that it
// has to wait; after give_up() a late write learns that it must not start.
TEST(ExitWriteGate, lets_exactly_one_side_win) {
  ExitWriteGate begun;
  EXPECT_TRUE(begun.begin());
  EXPECT_FALSE(begun.give_up());

  ExitWriteGate abandoned;
  EXPECT_TRUE(abandoned.give_up());
  EXPECT_FALSE(abandoned.begin());
}

}  // namespace
}  // namespace zelto::desktop
