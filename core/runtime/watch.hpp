#pragma once
// A watched value: one current value with a version that counts every change, and receivers
// that wait for "something changed since I last looked". Several changes between two looks
// coalesce into one wake-up; a receiver reads the latest value, never a queue of old ones.
// Thread-safe; each receiver is used by one coroutine at a time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/runtime/wait_queue.hpp"

namespace zelto::core {

template <class T>
class WatchReceiver;

namespace detail {

template <class T>
struct WatchShared {
  explicit WatchShared(T initial) : value(std::make_shared<const T>(std::move(initial))) {}

  std::mutex mutex;
  // Replaced, never changed in place, so a borrowed snapshot stays valid without the lock.
  std::shared_ptr<const T> value;
  std::uint64_t version = 0;
  bool closed = false;
  WaitQueue<int> waiters;
};

}  // namespace detail

template <class T>
class Watch {
 public:
  explicit Watch(T initial = T{})
      : shared_(std::make_shared<detail::WatchShared<T>>(std::move(initial))) {}
  Watch(Watch&&) noexcept = default;
  Watch& operator=(Watch&&) = delete;
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // Receivers waiting when the watch goes away are woken; their changed() reports false.
  ~Watch() {
    if (!shared_) return;
    std::vector<detail::Waiter> woken;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->closed = true;
      woken = shared_->waiters.take_all();
    }
    detail::complete_all(woken);
  }

  T get() const { return *borrow(); }

  std::shared_ptr<const T> borrow() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->value;
  }

  std::uint64_t version() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->version;
  }

  void set(T value) {
    auto next = std::make_shared<const T>(std::move(value));
    std::vector<detail::Waiter> woken;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->value = std::move(next);
      ++shared_->version;
      woken = shared_->waiters.take_all();
    }
    detail::complete_all(woken);
  }

  // Applies `fn(T&)` to a copy of the current value and publishes the result as one change.
  // Concurrent modify calls do not lose updates; `fn` runs under the watch's lock, so keep it
  // short and plain.
  template <class Fn>
  void modify(Fn&& fn) {
    std::vector<detail::Waiter> woken;
    {
      std::lock_guard lock(shared_->mutex);
      T next = *shared_->value;
      fn(next);
      shared_->value = std::make_shared<const T>(std::move(next));
      ++shared_->version;
      woken = shared_->waiters.take_all();
    }
    detail::complete_all(woken);
  }

  // A receiver that has seen the current version.
  WatchReceiver<T> subscribe() const {
    std::lock_guard lock(shared_->mutex);
    return WatchReceiver<T>(shared_, shared_->version);
  }

 private:
  std::shared_ptr<detail::WatchShared<T>> shared_;
};

template <class T>
class WatchReceiver {
 public:
  // Returns true as soon as the version differs from the one this receiver saw last, and marks
  // the current version seen. Returns false once the watch is gone and nothing is left unseen.
  // Cancellable through the awaiting coroutine's cancellation slot.
  asio::awaitable<bool> changed() {
    const std::uint64_t seen = seen_;
    std::weak_ptr<detail::WatchShared<T>> owner = shared_;
    auto moved_on = [seen](detail::WatchShared<T>& s) { return s.version != seen || s.closed; };
    co_await detail::park(owner, 0, std::move(moved_on));
    std::lock_guard lock(shared_->mutex);
    if (shared_->version == seen_) co_return false;
    seen_ = shared_->version;
    co_return true;
  }

  T get() const { return *borrow(); }

  std::shared_ptr<const T> borrow() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->value;
  }

  // The current value, marking its version seen in the same step: a later changed() waits for
  // a change after this read, and a change before it never wakes it.
  std::shared_ptr<const T> borrow_and_mark_seen() {
    std::lock_guard lock(shared_->mutex);
    seen_ = shared_->version;
    return shared_->value;
  }

  std::uint64_t seen_version() const { return seen_; }

 private:
  friend class Watch<T>;
  WatchReceiver(std::shared_ptr<detail::WatchShared<T>> shared, std::uint64_t seen)
      : shared_(std::move(shared)), seen_(seen) {}

  std::shared_ptr<detail::WatchShared<T>> shared_;
  std::uint64_t seen_;
};

}  // namespace zelto::core
