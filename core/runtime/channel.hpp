#pragma once
// A bounded FIFO channel between coroutines on any threads. send waits while the channel is
// full (back-pressure); receive waits while it is empty. close() ends it: waiting and later
// senders fail, receivers drain what is left and then get nullopt. Every wait is cancellable
// through the awaiting coroutine's cancellation slot (system_error(operation_aborted) is thrown).
//
// The queue of waiting senders is a concurrent_channel used as a counting semaphore (one value
// per item held); the items themselves sit in a deque of our own. Boost 1.81's channel cannot
// hold them: its close() discards buffered items, and a cancelled receive leaves a buffered
// channel refusing try_send for good. Receivers therefore never wait inside it.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include "core/runtime/wait_queue.hpp"

namespace zelto::core {

namespace detail {

template <class T>
struct ChannelShared {
  ChannelShared(asio::any_io_executor executor, std::size_t capacity)
      : slots(std::move(executor), capacity) {}

  std::mutex mutex;
  std::deque<T> items;
  bool closed = false;
  WaitQueue<int> waiters;  // receivers
  // Holds one value per item in `items` or being handed in by a sender it has admitted.
  asio::experimental::concurrent_channel<void(boost::system::error_code)> slots;
};

}  // namespace detail

template <class T>
class BoundedChannel {
  using Shared = detail::ChannelShared<T>;

 public:
  BoundedChannel(asio::any_io_executor executor, std::size_t capacity)
      : shared_(std::make_shared<Shared>(std::move(executor), std::max<std::size_t>(capacity, 1))) {
    assert(capacity > 0 && "a bounded channel needs room for one item");
  }
  BoundedChannel(const BoundedChannel&) = delete;
  BoundedChannel& operator=(const BoundedChannel&) = delete;
  ~BoundedChannel() { close(); }

  // Waits for room, then queues `value`. Returns false when the channel is (or gets) closed
  // before the value was queued; the value is then dropped.
  asio::awaitable<bool> send(T value) {
    std::weak_ptr<Shared> weak = shared_;
    auto [ec] = co_await asio::async_initiate<const asio::as_tuple_t<asio::use_awaitable_t<>>&,
                                              void(boost::system::error_code)>(
        [&weak](auto handler) {
          auto shared = weak.lock();
          if (!shared) {
            detail::Waiter(std::move(handler)).complete(asio::experimental::error::channel_closed);
            return;
          }
          // Under the mutex, so close() either sees this sender queued or it sees closed.
          std::lock_guard lock(shared->mutex);
          if (shared->closed) {
            detail::Waiter(std::move(handler)).complete(asio::experimental::error::channel_closed);
            return;
          }
          shared->slots.async_send(boost::system::error_code{}, std::move(handler));
        },
        asio::as_tuple(asio::use_awaitable));

    auto shared = weak.lock();
    if (!shared) co_return false;
    bool cancelled = false;
    std::vector<detail::Waiter> woken;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->closed) {
        if (!ec) shared->slots.try_receive([](boost::system::error_code) {});  // admitted too late
        ec = asio::experimental::error::channel_closed;
      } else if (ec) {
        cancelled = true;
      } else {
        shared->items.push_back(std::move(value));
        woken = shared->waiters.take_all();
      }
    }
    detail::complete_all(woken);
    if (cancelled) throw boost::system::system_error(asio::error::operation_aborted);
    co_return !ec;
  }

  // Queues `value` if there is room now and the channel is open; otherwise drops it and
  // returns false.
  bool try_send(T value) {
    std::vector<detail::Waiter> woken;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->closed || !shared_->slots.try_send(boost::system::error_code{})) return false;
      shared_->items.push_back(std::move(value));
      woken = shared_->waiters.take_all();
    }
    detail::complete_all(woken);
    return true;
  }

  // The oldest item; waits while the channel is empty and open. nullopt once it is closed and
  // drained.
  asio::awaitable<std::optional<T>> receive() {
    std::weak_ptr<Shared> weak = shared_;
    for (;;) {
      {
        auto shared = weak.lock();
        if (!shared) co_return std::nullopt;
        std::lock_guard lock(shared->mutex);
        if (!shared->items.empty()) {
          std::optional<T> item(std::move(shared->items.front()));
          shared->items.pop_front();
          shared->slots.try_receive([](boost::system::error_code) {});  // admits the next sender
          co_return item;
        }
        if (shared->closed) co_return std::nullopt;
      }
      co_await detail::park(weak, 0, [](Shared& s) { return !s.items.empty() || s.closed; });
      // Woken and cancelled at once: leave the item to the other receivers (all were woken).
      auto state = co_await asio::this_coro::cancellation_state;
      if (state.cancelled() != asio::cancellation_type::none) {
        throw boost::system::system_error(asio::error::operation_aborted);
      }
    }
  }

  void close() {
    std::vector<detail::Waiter> woken;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->closed) return;
      shared_->closed = true;
      woken = shared_->waiters.take_all();
      shared_->slots.cancel();  // wakes waiting senders; they see `closed` and fail
    }
    detail::complete_all(woken);
  }

  bool is_closed() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->closed;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace zelto::core
