#pragma once
// The async runtime: one multi-threaded io_context that runs every task, and a separate pool
// for blocking work (file crypto, database writes, deletions, thumbnails) so it never stalls
// the io threads.
//
// Objects that tasks wait on (clocks, watches, channels, mutexes, task handles) must be
// destroyed before the runtime, as any Asio object must go before its execution context:
// declare the Runtime first. Stopping it destroys every coroutine that has not ended, wherever
// it waits, so nothing a task holds outlives the runtime.

#include <cstddef>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/runtime/task.hpp"

namespace zelto::core {

namespace asio = boost::asio;

class Runtime {
 public:
  // The hardware concurrency, at least 2.
  static std::size_t default_threads();

  // Starts `io_threads` io threads (at least 2) and `blocking_threads` blocking workers (at
  // least 1).
  explicit Runtime(std::size_t io_threads = default_threads(),
                   std::size_t blocking_threads = default_threads());
  ~Runtime();  // stop()
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  asio::io_context::executor_type executor() { return io_.get_executor(); }

  template <class T>
  TaskHandle<T> spawn(asio::awaitable<T> task) {
    return spawn_on(executor(), std::move(task));
  }

  // Runs `fn` on the blocking pool and resumes the awaiting coroutine on its own executor with
  // fn's value. `fn` should report failure in its value (a Result); an exception it throws
  // anyway is caught on the pool and rethrown here, at the co_await. Not cancellable: once
  // started, `fn` runs to the end.
  //
  // With g++ 12, build a lambda that captures by value before the co_await statement
  // (`auto job = [data] {...}; co_await rt.run_blocking(std::move(job));`): written inside the
  // co_await expression, its captures are destroyed twice.
  template <class F>
  asio::awaitable<std::invoke_result_t<F&>> run_blocking(F fn);

  // Stops the io threads and joins them, then lets the blocking pool finish the work already
  // queued (a database write is not cut off half way) and joins it. Then every task that has
  // not ended is destroyed, unwound by its destructors without running on: those queued to run,
  // and those parked on timers, sockets, channels, mutexes, watches, clocks and task handles.
  // Idempotent; must not be called from a runtime thread.
  void stop();

 private:
  // An io_context whose shutdown stop() may call while the runtime's parts still exist; its
  // destructor would do the same, later.
  class Context final : public asio::io_context {
   public:
    using asio::io_context::io_context;
    void destroy_pending() { shutdown(); }
  };

  Context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  // Declared after io_ so that it is destroyed first: work it drops still resumes into io_.
  asio::thread_pool blocking_;
  std::vector<std::thread> threads_;
  bool stopped_ = false;
};

template <class F>
asio::awaitable<std::invoke_result_t<F&>> Runtime::run_blocking(F fn) {
  using R = std::invoke_result_t<F&>;
  static_assert(!std::is_reference_v<R>, "run_blocking returns by value; return a value from fn");
  using Slot = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
  Slot value{};
  std::exception_ptr error;
  co_await asio::async_initiate<const asio::use_awaitable_t<>&, void()>(
      [&](auto handler) {
        auto resume = asio::prefer(asio::get_associated_executor(handler),
                                   asio::execution::outstanding_work.tracked);
        asio::post(blocking_, [&fn, &value, &error, handler = std::move(handler),
                               resume = std::move(resume)]() mutable {
          try {
            if constexpr (std::is_void_v<R>) {
              fn();
            } else {
              value.emplace(fn());
            }
          } catch (...) {
            error = std::current_exception();
          }
          asio::post(resume, std::move(handler));
        });
      },
      asio::use_awaitable);
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*value);
}

}  // namespace zelto::core
