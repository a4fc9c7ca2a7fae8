#pragma once
// Injectable time. Code whose behaviour depends on time takes a Clock&, so tests drive it with
// ManualClock and run in milliseconds. Sleeps end early when the awaiting coroutine is cancelled
// (system_error(operation_aborted) is thrown, as for any Asio wait).

#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include "core/runtime/own_strand.hpp"

namespace zelto::core {

namespace asio = boost::asio;

class Clock {
 public:
  using system_time = std::chrono::system_clock::time_point;
  using steady_time = std::chrono::steady_clock::time_point;
  using duration = std::chrono::steady_clock::duration;

  virtual ~Clock() = default;

  // Wall-clock time, for timestamps only; it can jump.
  virtual system_time now() const = 0;
  // Monotonic time, for every interval and deadline.
  virtual steady_time steady_now() const = 0;

  virtual asio::awaitable<void> sleep_until(steady_time deadline) = 0;
  // A negative duration does not sleep; a huge one saturates instead of overflowing.
  asio::awaitable<void> sleep_for(duration d);
};

// The real clocks, with sleeps on an Asio steady_timer of the awaiting coroutine's executor.
class SystemClock final : public Clock {
 public:
  system_time now() const override;
  steady_time steady_now() const override;
  asio::awaitable<void> sleep_until(steady_time deadline) override;
};

// A clock that only moves when told. Sleepers wake when advance() passes their deadline, in
// deadline order (equal deadlines in the order they went to sleep). Thread-safe.
class ManualClock final : public Clock {
 public:
  // Starts at 2024-01-01T00:00:00Z on the wall clock and at an arbitrary steady origin.
  ManualClock();
  explicit ManualClock(system_time start);
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  system_time now() const override;
  steady_time steady_now() const override;
  asio::awaitable<void> sleep_until(steady_time deadline) override;

  // Moves both clocks forward by `d` (not below zero) and wakes every sleeper now due.
  void advance(duration d);
  // Sets the wall clock alone, as a user changing the system time would; sleepers are
  // unaffected because they run on steady time.
  void set_now(system_time t);
  // How many coroutines are asleep on this clock, so a test can wait until they are.
  std::size_t sleepers() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

namespace detail {

// The outcome of an operation raced against a deadline. It never throws, so the race ends as
// soon as the operation ends, whether it succeeded or failed.
template <class T>
struct Captured {
  std::optional<T> value;
  std::exception_ptr error;
};

template <>
struct Captured<void> {
  std::exception_ptr error;
};

template <class T>
asio::awaitable<Captured<T>> capture(asio::awaitable<T> op) {
  Captured<T> out;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(op);
    } else {
      out.value.emplace(co_await std::move(op));
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

}  // namespace detail

// The result of with_deadline: the value (true for void) or empty/false on time-out.
template <class T>
using DeadlineResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

// Runs `op` with a time limit. On time-out `op` is cancelled (through its cancellation slot) and
// waited for, then the result is empty. An exception from `op` is rethrown at once, not hidden
// behind the deadline. An operation that ignores cancellation delays the return until it ends.
template <class T>
asio::awaitable<DeadlineResult<T>> with_deadline(Clock& clock, Clock::duration timeout,
                                                 asio::awaitable<T> op) {
  using namespace asio::experimental::awaitable_operators;
  auto race = co_await on_own_strand(detail::capture(std::move(op)) || clock.sleep_for(timeout));
  if (race.index() == 1) {
    if constexpr (std::is_void_v<T>) {
      co_return false;
    } else {
      co_return std::nullopt;
    }
  }
  auto captured = std::get<0>(std::move(race));
  if (captured.error) std::rethrow_exception(captured.error);
  if constexpr (std::is_void_v<T>) {
    co_return true;
  } else {
    co_return std::move(captured.value);
  }
}

}  // namespace zelto::core
