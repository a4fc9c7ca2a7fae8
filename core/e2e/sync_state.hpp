#pragma once
// What the encrypted sync keeps per core so that many requests make few passes: the lock a
// pass runs under with the request number it covered, the requests taken, the run of retryable
// failures and the one retry that may be pending, and the flags of the account's sign-in.

#include <atomic>
#include <cstdint>
#include <utility>

#include <boost/asio/any_io_executor.hpp>

#include "core/runtime/async_mutex.hpp"

namespace zelto::e2e {

struct SyncState {
  explicit SyncState(boost::asio::any_io_executor executor) : lock(std::move(executor)) {}

  // Held by the caller that runs a pass, for the whole pass; never while the engine lock is
  // waited for by the same task after it.
  core::AsyncMutex lock;
  std::uint64_t done = 0;  // the highest request covered by a finished pass; under `lock`
  std::atomic<std::uint64_t> requested{0};
  std::atomic<std::uint32_t> failures{0};  // consecutive passes that failed retryably
  std::atomic<bool> retry_pending{false};
  std::atomic<bool> halted{false};  // this device was revoked: no pass runs
  std::atomic<bool> journaled_shown{false};
  std::atomic<bool> chats_in_order{false};
  std::atomic<bool> put_in_order_running{false};  // one put-in-order task at a time

  // A new sign-in starts with the device not halted and nothing done for it yet.
  void forget_account() {
    halted = false;
    failures = 0;
    chats_in_order = false;
    journaled_shown = false;
  }

  // This device has just got the account key (set-up, recovery) or gave it up (starting over):
  // the next pass starts as after a sign-in, not halted, with no failures counted and the chats
  // to be put in order again.
  void account_key_changed() {
    halted.exchange(false);
    failures.exchange(0);
    chats_in_order.exchange(false);
  }
};

}  // namespace zelto::e2e
