#include "core/chat/client/call_tracker.hpp"

namespace zelto::chat {

std::optional<CurrentCall> CallTracker::current() const {
  std::lock_guard lock(current_mutex_);
  return current_;
}

void CallTracker::set_current(CurrentCall call) {
  std::lock_guard lock(current_mutex_);
  current_ = std::move(call);
}

bool CallTracker::forget_current(const Uuid& call_id) {
  std::lock_guard lock(current_mutex_);
  if (!current_ || current_->call_id != call_id) return false;
  current_.reset();
  return true;
}

bool CallTracker::raise_epoch(const Uuid& call_id, std::uint64_t epoch) {
  std::lock_guard lock(current_mutex_);
  if (!current_ || current_->call_id != call_id || epoch <= current_->epoch) return false;
  current_->epoch = epoch;
  return true;
}

void CallTracker::track_open_group_call(const core::CallInfo& call) {
  std::lock_guard lock(open_mutex_);
  if (!call.group || call.status == core::CallStatus::ended) {
    open_group_calls_.erase(call.id);
    return;
  }
  if (open_group_calls_.contains(call.id)) return;
  if (open_group_calls_.size() >= max_open_group_calls) open_group_calls_.clear();
  open_group_calls_.insert(call.id);
}

bool CallTracker::is_open_group_call(const Uuid& call_id) const {
  std::lock_guard lock(open_mutex_);
  return open_group_calls_.contains(call_id);
}

}  // namespace zelto::chat
