#pragma once
// What the core keeps of calls beside the core lock: the call this device takes part in, and the
// group calls seen open. Each sits behind its own mutex, held only to copy, test or write, never
// both at once.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "core/base/uuid.hpp"
#include "core/records/call_info.hpp"

namespace zelto::chat {

using core::Uuid;

inline constexpr std::size_t max_open_group_calls = 64;

// The call this device is in, and the group epoch of the keys the page was last given for it.
struct CurrentCall {
  Uuid call_id;
  Uuid conversation_id;
  std::uint64_t epoch = 0;
  // This device as the media service names it: the ticket identity's part after its first ":".
  std::optional<Uuid> device_id;
  friend bool operator==(const CurrentCall&, const CurrentCall&) = default;
};

class CallTracker {
 public:
  std::optional<CurrentCall> current() const;
  void set_current(CurrentCall call);
  // Removes the record only while it still names this call; true when it did.
  bool forget_current(const Uuid& call_id);
  // Moves the current call's epoch up to `epoch` while the record still names this call; keys
  // never go back, so a lower epoch changes nothing. True when the epoch moved.
  bool raise_epoch(const Uuid& call_id, std::uint64_t epoch);

  // Keeps a group call that has not ended among the open ones and drops any other call. A full
  // set is emptied before a new id goes in.
  void track_open_group_call(const core::CallInfo& call);
  bool is_open_group_call(const Uuid& call_id) const;

 private:
  mutable std::mutex current_mutex_;
  std::optional<CurrentCall> current_;
  mutable std::mutex open_mutex_;
  std::unordered_set<Uuid> open_group_calls_;
};

}  // namespace zelto::chat
