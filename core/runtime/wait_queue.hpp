#pragma once
// Suspended coroutines parked on a condition of the object that owns them (a clock, a watch, a
// channel, a task), woken by that owner or released early through the awaiting coroutine's own
// cancellation slot. Internal building block of the runtime kit.
//
// The owner keeps its state in a shared object with two members this file relies on:
//   std::mutex mutex;             guards the owner's state and the queue
//   WaitQueue<Key> waiters;       the parked coroutines, ordered by (key, arrival)
// The shared object lives in a shared_ptr so that a late cancellation (the slot outliving the
// owner) finds nothing instead of freed memory. Stopping the runtime destroys the coroutines
// still parked (see ParkedWaiters).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/error_code.hpp>

#include "core/runtime/parked_waiters.hpp"

namespace zelto::core {

namespace asio = boost::asio;

namespace detail {

// One suspended completion handler. Completing it never runs the handler inline: the handler is
// posted to its own executor, so owners may complete waiters while holding their mutex. The
// executor's outstanding work is tracked while the waiter is parked, as for any Asio operation,
// and the waiter is known to the executor's context (ParkedWaiters): when the context shuts
// down, the handler and its coroutine are destroyed, and completing the waiter later does
// nothing.
class Waiter {
 public:
  template <class Handler>
  explicit Waiter(Handler&& handler)
      : impl_(std::make_unique<Impl<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

  void complete(boost::system::error_code ec) && {
    auto impl = std::move(impl_);
    impl->complete(ec);
  }

 private:
  struct Base : ParkedWaiters::Entry {
    using Entry::Entry;
    virtual ~Base() = default;
    virtual void complete(boost::system::error_code ec) = 0;
  };

  template <class Handler>
  struct Impl final : Base {
    using WorkExecutor =
        std::decay_t<decltype(asio::prefer(std::declval<asio::associated_executor_t<Handler>>(),
                                           asio::execution::outstanding_work.tracked))>;

    struct Parked final : ParkedWaiters::Abandoned {
      explicit Parked(Handler h)
          : work(asio::prefer(asio::get_associated_executor(h),
                              asio::execution::outstanding_work.tracked)),
            handler(std::move(h)) {}

      WorkExecutor work;
      Handler handler;
    };

    explicit Impl(Handler h)
        : Base(asio::query(asio::get_associated_executor(h), asio::execution::context)),
          parked(std::make_unique<Parked>(std::move(h))) {
      this->park();
    }
    ~Impl() override { this->unpark(); }

    void complete(boost::system::error_code ec) override {
      if (!this->unpark()) return;  // its context shut down and destroyed the handler
      auto taken = std::move(parked);
      asio::post(taken->work, [h = std::move(taken->handler), ec]() mutable { std::move(h)(ec); });
    }

    std::unique_ptr<ParkedWaiters::Abandoned> take() override { return std::move(parked); }

    std::unique_ptr<Parked> parked;
  };

  std::unique_ptr<Base> impl_;
};

// Waiters ordered by key, then by arrival. Not synchronised: the owner's mutex guards it.
template <class Key>
class WaitQueue {
 public:
  using Id = std::uint64_t;

  Id push(Key key, Waiter waiter) {
    const Id id = next_id_++;
    keys_.emplace(id, key);
    entries_.emplace(std::pair{std::move(key), id}, std::move(waiter));
    return id;
  }

  std::optional<Waiter> remove(Id id) {
    auto key = keys_.find(id);
    if (key == keys_.end()) return std::nullopt;
    auto entry = entries_.find(std::pair{key->second, id});
    keys_.erase(key);
    Waiter waiter = std::move(entry->second);
    entries_.erase(entry);
    return waiter;
  }

  // Takes the waiters from the front while `pred(key)` holds, in queue order.
  template <class Pred>
  std::vector<Waiter> take_while(Pred pred) {
    std::vector<Waiter> taken;
    while (!entries_.empty() && pred(entries_.begin()->first.first)) {
      auto entry = entries_.begin();
      keys_.erase(entry->first.second);
      taken.push_back(std::move(entry->second));
      entries_.erase(entry);
    }
    return taken;
  }

  std::vector<Waiter> take_all() {
    return take_while([](const Key&) { return true; });
  }

  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::pair<Key, Id>, Waiter> entries_;
  std::unordered_map<Id, Key> keys_;
  Id next_id_ = 0;
};

inline void complete_all(std::vector<Waiter>& waiters, boost::system::error_code ec = {}) {
  for (auto& waiter : waiters) std::move(waiter).complete(ec);
}

// Installed in the awaiting coroutine's cancellation slot; takes the waiter back out of the
// queue and ends its wait with operation_aborted. A waiter already woken is left alone.
template <class Shared>
struct ParkCancellation {
  ParkCancellation(std::weak_ptr<Shared> owner, std::uint64_t waiter_id)
      : shared(std::move(owner)), id(waiter_id) {}

  std::weak_ptr<Shared> shared;
  std::uint64_t id;

  void operator()(asio::cancellation_type_t type) const {
    constexpr auto honoured = asio::cancellation_type::terminal | asio::cancellation_type::partial |
                              asio::cancellation_type::total;
    if ((type & honoured) == asio::cancellation_type::none) return;
    auto owner = shared.lock();
    if (!owner) return;
    std::optional<Waiter> waiter;
    {
      std::lock_guard lock(owner->mutex);
      waiter = owner->waiters.remove(id);
    }
    if (waiter) std::move(*waiter).complete(asio::error::operation_aborted);
  }
};

// Suspends the calling coroutine until the owner wakes it, unless `ready(shared)` (evaluated
// under the owner's mutex) already holds. The parked coroutine holds the owner only weakly, so
// no ownership cycle runs through the queue; an owner already gone ends the wait at once. A
// cancelled wait throws system_error(operation_aborted), as every Asio operation awaited with
// use_awaitable does.
template <class Shared, class Key, class Ready>
asio::awaitable<void> park(std::weak_ptr<Shared> owner, Key key, Ready ready) {
  co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(boost::system::error_code)>(
      [&](auto handler) {
        auto shared = owner.lock();
        if (!shared) {
          Waiter(std::move(handler)).complete(asio::error::operation_aborted);
          return;
        }
        auto slot = asio::get_associated_cancellation_slot(handler);
        std::unique_lock lock(shared->mutex);
        if (ready(*shared)) {
          lock.unlock();
          Waiter(std::move(handler)).complete({});
          return;
        }
        const auto id = shared->waiters.push(std::move(key), Waiter(std::move(handler)));
        // Still under the mutex, so no waker can resume the coroutine (and clear the slot)
        // before the cancellation handler is in place.
        if (slot.is_connected()) slot.template emplace<ParkCancellation<Shared>>(owner, id);
      },
      asio::use_awaitable);
}

}  // namespace detail

}  // namespace zelto::core
