#pragma once
// Spawned tasks and their handles. Each task runs on a strand of its own, bound to a
// cancellation signal; abort() emits a terminal cancellation on that strand, so the signal is
// only ever touched where the task runs. Dropping a handle detaches the task; it does not abort
// it (abort is explicit); a ScopedTask aborts it.
//
// The one rule for every coroutine of the project: g++ 12 destroys a lambda with captures, or a
// braced temporary (`T{...}`, `{...}`), written inside a `co_await` expression twice. Name it
// first, then await:
//   auto job = [&] { ... };      co_await runtime.run_blocking(std::move(job));
//   Message message{...};        co_await send(message);
// A lambda without captures is safe. scripts/check_co_await.sh runs with the tests and names the
// file and line of any risky form.

#include <atomic>
#include <cassert>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/system/system_error.hpp>

#include "core/runtime/wait_queue.hpp"

namespace zelto::core {

// What join() reports: the task's value (true for a void task), or empty/false when the task
// was aborted or ended by a cancellation.
template <class T>
using JoinResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

namespace detail {

inline bool is_cancellation(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const boost::system::system_error& e) {
    return e.code() == asio::error::operation_aborted;
  } catch (...) {
    return false;
  }
}

template <class T>
struct TaskState {
  explicit TaskState(asio::strand<asio::any_io_executor> s) : strand(std::move(s)) {}

  asio::strand<asio::any_io_executor> strand;
  asio::cancellation_signal signal;  // used on `strand` only
  std::atomic<bool> finished{false};
  std::atomic<bool> abort_requested{false};

  std::mutex mutex;
  WaitQueue<int> waiters;  // joiners
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  bool joined = false;

  void finish(std::exception_ptr e) {
    std::vector<Waiter> woken;
    {
      std::lock_guard lock(mutex);
      if (finished) return;
      error = std::move(e);
      finished = true;
      woken = waiters.take_all();
    }
    complete_all(woken);
  }
};

template <class T>
asio::awaitable<void> run_task(std::shared_ptr<TaskState<T>> state, asio::awaitable<T> task) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(task);
    std::lock_guard lock(state->mutex);
    state->value = true;
  } else {
    auto value = co_await std::move(task);
    std::lock_guard lock(state->mutex);
    state->value.emplace(std::move(value));
  }
}

// The co_spawn completion handler. Runs on the task's strand. If the task is destroyed without
// completing (its executor shut down), the joiners are still released, as cancelled.
template <class T>
class TaskCompletion {
 public:
  explicit TaskCompletion(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}
  TaskCompletion(TaskCompletion&&) noexcept = default;
  TaskCompletion& operator=(TaskCompletion&&) = delete;
  ~TaskCompletion() {
    if (state_) {
      state_->finish(
          std::make_exception_ptr(boost::system::system_error(asio::error::operation_aborted)));
    }
  }

  void operator()(std::exception_ptr error) {
    auto state = std::move(state_);
    state->finish(std::move(error));
    // Released from a later strand turn: the coroutine that invoked this handler is still
    // unwinding and its cancellation state lives inside state->signal.
    auto strand = state->strand;
    asio::post(strand, [keep = std::move(state)] {});
  }

 private:
  std::shared_ptr<TaskState<T>> state_;
};

}  // namespace detail

template <class T>
class TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(TaskHandle&&) noexcept = default;
  TaskHandle& operator=(TaskHandle&&) noexcept = default;
  TaskHandle(const TaskHandle&) = delete;
  TaskHandle& operator=(const TaskHandle&) = delete;
  ~TaskHandle() = default;  // detaches

  // Requests a terminal cancellation of the task, from any thread. The task's pending wait ends
  // with operation_aborted and the task unwinds. No effect on a finished task.
  void abort() const {
    if (!state_) return;
    state_->abort_requested = true;
    asio::post(state_->strand, [state = state_] {
      if (!state->finished) state->signal.emit(asio::cancellation_type::terminal);
    });
  }

  bool is_finished() const { return state_ && state_->finished; }

  // Waits for the task to end: its value, or empty (false for void) when it was aborted or
  // cancelled. Any other exception the task ended with is rethrown here. Await join() once per
  // handle: the value is moved out. Cancelling the joiner stops the wait, not the task.
  asio::awaitable<JoinResult<T>> join() {
    assert(state_ && "join on an empty TaskHandle");
    auto state = state_;
    std::weak_ptr<detail::TaskState<T>> owner = state;
    co_await detail::park(owner, 0, [](detail::TaskState<T>& s) { return s.finished.load(); });
    std::lock_guard lock(state->mutex);
    assert(!state->joined && "TaskHandle::join awaited twice");
    state->joined = true;
    if (state->error) {
      if (state->abort_requested || detail::is_cancellation(state->error))
        co_return JoinResult<T>{};
      std::rethrow_exception(state->error);
    }
    co_return std::move(state->value);
  }

 private:
  template <class U>
  friend TaskHandle<U> spawn_on(const asio::any_io_executor& executor, asio::awaitable<U> task);

  explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::TaskState<T>> state_;
};

// A task that belongs to the code that started it: aborted when the owner goes, whichever way
// it goes (returning, throwing, cancelled, or destroyed with the runtime), where a plain handle
// would leave it running on its own.
template <class T>
class ScopedTask {
 public:
  explicit ScopedTask(TaskHandle<T> handle) : handle_(std::move(handle)) {}
  ScopedTask(const ScopedTask&) = delete;
  ScopedTask& operator=(const ScopedTask&) = delete;
  ~ScopedTask() { handle_.abort(); }

  // Waits for the task to end, as TaskHandle::join does; at most once.
  asio::awaitable<JoinResult<T>> join() { return handle_.join(); }
  bool is_finished() const { return handle_.is_finished(); }

 private:
  TaskHandle<T> handle_;
};

// Starts `task` on a new strand of `executor`.
template <class T>
TaskHandle<T> spawn_on(const asio::any_io_executor& executor, asio::awaitable<T> task) {
  auto state = std::make_shared<detail::TaskState<T>>(asio::make_strand(executor));
  auto strand = state->strand;
  auto slot = state->signal.slot();
  asio::co_spawn(strand, detail::run_task<T>(state, std::move(task)),
                 asio::bind_cancellation_slot(slot, detail::TaskCompletion<T>(state)));
  return TaskHandle<T>(std::move(state));
}

}  // namespace zelto::core
