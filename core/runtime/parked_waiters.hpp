#pragma once
// The coroutines parked on the runtime kit's own objects (the wait queues of watches, clocks,
// channels and task handles), known to the execution context they resume on. Asio destroys its
// own pending operations when a context shuts down; this service does the same for ours. Without
// it a parked coroutine that holds its owner (a client whose watch holds the coroutine's handler)
// outlives the runtime as a cycle, and its frame and everything it holds leak.
//
// Internal building block of the runtime kit: detail::Waiter registers here.

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/asio/execution_context.hpp>

namespace zelto::core::detail {

namespace asio = boost::asio;

class ParkedWaiters final : public asio::execution_context::service {
 public:
  // What a parked waiter gives up at shutdown: its handler and the work it keeps counted.
  struct Abandoned {
    virtual ~Abandoned() = default;
  };

  // One parked waiter. Registered on construction by its owner; the registry is asked once,
  // by whoever comes first: a wake-up (remove() true: the waiter may complete) or the
  // shutdown (take(): the handler is destroyed without running).
  class Entry {
   public:
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   protected:
    explicit Entry(asio::execution_context& context)
        : registry_(&asio::use_service<ParkedWaiters>(context)) {}
    ~Entry() = default;

    // Called once the derived object holds what take() hands out.
    void park() {
      if (!registry_.load()->add(*this)) registry_ = nullptr;
    }
    // True when the waiter was still parked here and is not any more: its handler may run.
    // Also to be called first thing in the derived destructor, which then waits for a shutdown
    // that is taking from this entry to be done with it.
    bool unpark() {
      ParkedWaiters* registry = registry_.exchange(nullptr);
      return registry && registry->remove(*this);
    }

   private:
    friend class ParkedWaiters;
    // Called by the shutdown under the registry's lock: must only move things out.
    virtual std::unique_ptr<Abandoned> take() = 0;

    // Cleared by the shutdown, so an entry that outlives it never reaches back.
    std::atomic<ParkedWaiters*> registry_;
  };

  inline static asio::execution_context::id id;

  explicit ParkedWaiters(asio::execution_context& context) : service(context) {}

 private:
  bool add(Entry& entry) {
    const std::lock_guard lock(mutex_);
    if (shut_down_) return false;
    parked_.insert(&entry);
    return true;
  }

  bool remove(Entry& entry) {
    const std::lock_guard lock(mutex_);
    return parked_.erase(&entry) > 0;
  }

  // Takes every handler out under the lock and destroys them after it: destroying a coroutine
  // runs its destructors, which may wake or drop other waiters.
  void shutdown() override {
    std::vector<std::unique_ptr<Abandoned>> taken;
    {
      const std::lock_guard lock(mutex_);
      shut_down_ = true;
      taken.reserve(parked_.size());
      for (Entry* entry : parked_) {
        // Taken before the pointer is cleared: an entry that finds it cleared may go at once.
        taken.push_back(entry->take());
        entry->registry_ = nullptr;
      }
      parked_.clear();
    }
    taken.clear();
  }

  std::mutex mutex_;
  std::unordered_set<Entry*> parked_;
  bool shut_down_ = false;
};

}  // namespace zelto::core::detail
