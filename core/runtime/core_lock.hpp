#pragma once
// The core lock: state behind a plain std::mutex, reachable only through with(f), which runs a
// plain callable under the lock. A coroutine or anything awaitable is refused at compile time,
// so nothing can co_await (and stall every other task) while the lock is held. Results are
// returned by value, copied while the lock is still held.

#include <concepts>
#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include <boost/asio/awaitable.hpp>

namespace zelto::core {

namespace detail {

template <class R>
struct is_asio_awaitable : std::false_type {};
template <class T, class Executor>
struct is_asio_awaitable<boost::asio::awaitable<T, Executor>> : std::true_type {};

// Anything a coroutine could co_await, or the return object of a coroutine of any kind.
template <class R>
concept awaitable_like = is_asio_awaitable<std::remove_cvref_t<R>>::value || requires(R&& r) {
  r.await_ready();
} || requires(R&& r) {
  std::forward<R>(r).operator co_await();
} || requires(R&& r) {
  operator co_await(std::forward<R>(r));
} || requires {
  typename std::remove_cvref_t<R>::promise_type;
};

template <class F, class S>
constexpr bool core_lock_result_ok() {
  if constexpr (std::is_invocable_v<F, S>) {
    using R = std::invoke_result_t<F, S>;
    return !awaitable_like<R>;
  } else {
    return false;
  }
}

}  // namespace detail

// True when CoreLock<State>::with accepts `F` (called with State&).
template <class F, class State>
inline constexpr bool core_lock_accepts_v = detail::core_lock_result_ok<F&, State&>();

// True when the const with() accepts `F` (called with const State&).
template <class F, class State>
inline constexpr bool core_lock_accepts_const_v = detail::core_lock_result_ok<F&, const State&>();

template <class State>
class CoreLock {
 public:
  CoreLock() = default;
  explicit CoreLock(State initial) : state_(std::move(initial)) {}
  CoreLock(const CoreLock&) = delete;
  CoreLock& operator=(const CoreLock&) = delete;

  template <class F>
  auto with(F&& f) {
    static_assert(std::is_invocable_v<F&, State&>, "CoreLock::with needs a callable taking State&");
    static_assert(!detail::awaitable_like<std::invoke_result_t<F&, State&>>,
                  "CoreLock::with takes a plain callable: a coroutine or awaitable result could "
                  "co_await while the core lock is held");
    std::lock_guard lock(mutex_);
    return std::invoke(f, state_);
  }

  template <class F>
  auto with(F&& f) const {
    static_assert(std::is_invocable_v<F&, const State&>,
                  "CoreLock::with needs a callable taking const State&");
    static_assert(!detail::awaitable_like<std::invoke_result_t<F&, const State&>>,
                  "CoreLock::with takes a plain callable: a coroutine or awaitable result could "
                  "co_await while the core lock is held");
    std::lock_guard lock(mutex_);
    return std::invoke(f, state_);
  }

 private:
  mutable std::mutex mutex_;
  State state_{};
};

}  // namespace zelto::core
