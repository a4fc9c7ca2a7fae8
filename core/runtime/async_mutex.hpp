#pragma once
// A mutex that may be held across co_await (the end-to-end engine's lock). Waiters get the lock
// in the order they asked for it; an unlock hands it straight to the first waiter, so nobody
// can barge in between. Built on a one-slot channel: holding the lock is owning the slot's value.

#include <cassert>
#include <optional>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

namespace zelto::core {

namespace asio = boost::asio;

class AsyncMutex {
 public:
  // Unlocks on destruction.
  class [[nodiscard]] Guard {
   public:
    Guard(Guard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
    Guard& operator=(Guard&& other) noexcept {
      if (this != &other) {
        release();
        mutex_ = std::exchange(other.mutex_, nullptr);
      }
      return *this;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { release(); }

   private:
    friend class AsyncMutex;
    explicit Guard(AsyncMutex* mutex) : mutex_(mutex) {}
    void release() {
      if (mutex_) std::exchange(mutex_, nullptr)->unlock();
    }

    AsyncMutex* mutex_;
  };

  explicit AsyncMutex(asio::any_io_executor executor) : permit_(std::move(executor), 1) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  // Waits for the lock in FIFO order. A cancelled wait (the awaiting coroutine's cancellation
  // slot) throws system_error(operation_aborted) and does not take the lock. A lock that is free
  // with nobody queued is taken at once, without going through the executor.
  asio::awaitable<Guard> lock() {
    // The channel would post even an immediate send's completion: one wake-up of another
    // thread per lock taken.
    if (auto free = try_lock()) co_return std::move(*free);
    const boost::system::error_code no_error;
    auto [ec] = co_await permit_.async_send(no_error, asio::as_tuple(asio::use_awaitable));
    if (ec) throw boost::system::system_error(asio::error::operation_aborted);
    co_return Guard(this);
  }

  // Takes the lock only if it is free and nobody is queued for it.
  std::optional<Guard> try_lock() {
    if (!permit_.try_send(boost::system::error_code{})) return std::nullopt;
    return Guard(this);
  }

 private:
  void unlock() {
    const bool held = permit_.try_receive([](boost::system::error_code) {});
    (void)held;
    assert(held && "AsyncMutex unlocked while not held");
  }

  // Capacity one: a value in the channel means "held"; queued senders are the waiters.
  asio::experimental::concurrent_channel<void(boost::system::error_code)> permit_;
};

}  // namespace zelto::core
