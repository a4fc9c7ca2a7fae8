#pragma once
// The upload tasks running for outgoing messages, by client message id, each with the cancel
// flag its task watches. Kept beside the core lock under a plain mutex of its own; it may be
// taken while the core lock is held (core lock first), never the other way round.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/chat/client/chat_state.hpp"

namespace zelto::chat {

class RunningUploads {
 public:
  // Registers the message's task, replacing an earlier registration; answers its cancel flag.
  std::shared_ptr<std::atomic<bool>> add(const Uuid& client_msg_id);
  bool contains(const Uuid& client_msg_id) const;
  std::vector<Uuid> ids() const;
  // Takes the message's task out of the table and raises its cancel flag; none: nothing.
  void cancel(const Uuid& client_msg_id);
  // Empties the table and raises every cancel flag, so each task stops (the sign-out).
  void cancel_all();

 private:
  mutable std::mutex mutex_;
  UuidMap<std::shared_ptr<std::atomic<bool>>> tasks_;
};

}  // namespace zelto::chat
