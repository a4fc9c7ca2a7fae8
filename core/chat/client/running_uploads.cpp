/*
 * Tracks running uploads by message id and gives each task a shared flag to watch. Cancelling
 * takes the flag out of the table under the mutex and raises it after the mutex is released.
 * Shared ownership keeps the flag alive for whichever side lets go last.
 */
#include "core/chat/client/running_uploads.hpp"

namespace zelto::chat {

std::shared_ptr<std::atomic<bool>> RunningUploads::add(const Uuid& client_msg_id) {
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  tasks_.insert_or_assign(client_msg_id, cancel);
  return cancel;
}

bool RunningUploads::contains(const Uuid& client_msg_id) const {
  std::lock_guard lock(mutex_);
  return tasks_.contains(client_msg_id);
}

std::vector<Uuid> RunningUploads::ids() const {
  std::lock_guard lock(mutex_);
  std::vector<Uuid> ids;
  ids.reserve(tasks_.size());
  for (const auto& [id, cancel] : tasks_) ids.push_back(id);
  return ids;
}

void RunningUploads::cancel(const Uuid& client_msg_id) {
  std::shared_ptr<std::atomic<bool>> taken;
  {
    std::lock_guard lock(mutex_);
    const auto it = tasks_.find(client_msg_id);
    if (it == tasks_.end()) return;
    // Moved out first, because the erase would otherwise drop the table's reference.
    taken = std::move(it->second);
    tasks_.erase(it);
  }
  *taken = true;
}

void RunningUploads::cancel_all() {
  UuidMap<std::shared_ptr<std::atomic<bool>>> taken;
  {
    std::lock_guard lock(mutex_);
    // An upload added after the swap is not in `taken` and keeps running.
    taken.swap(tasks_);
  }
  for (auto& [id, cancel] : taken) *cancel = true;
}

}  // namespace zelto::chat
