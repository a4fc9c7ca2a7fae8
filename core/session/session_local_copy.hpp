#pragma once
// Hands the account's local copy to the store's writer. The chat code builds the copy and asks
// for the write on exit and after deletions; only a copy of the person the session is signed in
// as is written, and a clean-up of the account after the request turns the write into nothing,
// so a sign-out never finds its erased files written again.

#include <boost/asio/awaitable.hpp>
#include <memory>

#include "core/session/account_session.hpp"
#include "core/store/local_copy.hpp"

namespace zelto::core {

// Lets a caller waiting against a deadline (the exit) still call a write off: asked on the
// blocking pool just before the database is touched, so a write either runs to its end or never
// starts, and a write the waiter gave up on cannot land later while the process is going down.
class LocalCopyWriteGate {
 public:
  virtual ~LocalCopyWriteGate() = default;
  // True when the write may go ahead. Called once, on the blocking pool, right before the
  // database is opened or written; false skips the write.
  virtual bool begin() = 0;
};

// Completes when the write has ended. `checked_at` and `max_offline_secs` are replaced by the
// session's values. Holds the session lock only for its checks, never while the writer runs on
// the blocking pool; failures are logged, never answered. A gate, when given, is asked first.
boost::asio::awaitable<void> session_write_local_copy(
    AccountSession& session, Snapshot copy, std::shared_ptr<LocalCopyWriteGate> gate = nullptr);

}  // namespace zelto::core
