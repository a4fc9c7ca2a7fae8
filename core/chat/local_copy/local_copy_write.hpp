#pragma once
// The write of the local copy that a caller waiting against a deadline (the exit) can still
// call off: the gate is asked on the blocking pool just before the database is touched, so a
// write either runs to its end or never starts, and a write the waiter gave up on cannot land
// later while the process is going down.

#include <boost/asio/awaitable.hpp>
#include <memory>

#include "core/session/account_session.hpp"
#include "core/store/local_copy.hpp"

namespace zelto::chat {

class LocalCopyWriteGate {
 public:
  virtual ~LocalCopyWriteGate() = default;
  // True when the write may go ahead. Called once, on the blocking pool, right before the
  // database is opened or written; false skips the write.
  virtual bool begin() = 0;
};

// As core::session_write_local_copy (the same session checks, the same log lines, the session's
// `checked_at` and `max_offline_secs`), with `gate` asked first on the blocking pool. Without
// a gate it is exactly that operation.
boost::asio::awaitable<void> chat_write_local_copy(core::AccountSession& session,
                                                   core::Snapshot copy,
                                                   std::shared_ptr<LocalCopyWriteGate> gate);

}  // namespace zelto::chat
