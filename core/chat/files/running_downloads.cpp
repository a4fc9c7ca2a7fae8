/*
 * Keeps one entry per running download, holding the task's handle and a receiver of its outcome.
 * An entry leaves the table through remove, or through the cancels, which also abort the task.
 */
#include "core/chat/files/running_downloads.hpp"

#include <utility>

namespace zelto::chat {

std::optional<DownloadReceiver> RunningDownloads::join_or_start(const Uuid& id,
                                                                const Start& start) {
  // Held while `start` runs, so two callers cannot both start the same id, and a task that ends at
  // once waits in remove until its entry is in. `start` itself must not call into this table, as
  // the mutex is not recursive.
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(id); it != entries_.end()) return it->second.outcome;
  DownloadSender sender{DownloadOutcome{DownloadRunning{}}};
  DownloadReceiver receiver = sender.subscribe();
  std::optional<core::TaskHandle<void>> task = start(std::move(sender));
  if (!task) return std::nullopt;
  entries_.emplace(id, Entry{std::move(*task), receiver});
  return receiver;
}

void RunningDownloads::remove(const Uuid& id) {
  std::lock_guard lock(mutex_);
  entries_.erase(id);
}

void RunningDownloads::cancel(const Uuid& id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  it->second.task.abort();
  entries_.erase(it);
}

void RunningDownloads::cancel_all() {
  UuidMap<Entry> taken;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the table under the lock, and the aborts run after it is released.
    taken.swap(entries_);
  }
  for (auto& [id, entry] : taken) entry.task.abort();
}

std::vector<Uuid> RunningDownloads::ids() const {
  std::lock_guard lock(mutex_);
  std::vector<Uuid> ids;
  ids.reserve(entries_.size());
  for (const auto& [id, entry] : entries_) ids.push_back(id);
  return ids;
}

}  // namespace zelto::chat
