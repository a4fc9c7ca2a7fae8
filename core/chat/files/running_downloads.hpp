#pragma once
// The attachment downloads running now, one task per attachment, so that every caller asking for
// the same attachment while it downloads waits for that one task. Its ids are what cache eviction
// keeps. A plain mutex, held for one map operation at a time, never across an await.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/chat/client/uuid_map.hpp"
#include "core/runtime/task.hpp"
#include "core/runtime/watch.hpp"

namespace zelto::chat {

struct DownloadRunning {
  friend bool operator==(const DownloadRunning&, const DownloadRunning&) = default;
};
struct DownloadDone {
  friend bool operator==(const DownloadDone&, const DownloadDone&) = default;
};
// Only the code travels to the waiters.
struct DownloadFailed {
  std::string code;
  friend bool operator==(const DownloadFailed&, const DownloadFailed&) = default;
};
using DownloadOutcome = std::variant<DownloadRunning, DownloadDone, DownloadFailed>;

// Owned by the task; when it goes without a final outcome (the task was aborted) its receivers
// see it closed.
using DownloadSender = core::Watch<DownloadOutcome>;
using DownloadReceiver = core::WatchReceiver<DownloadOutcome>;

class RunningDownloads {
 public:
  // Starts a task: given the task's sender, answers its handle; none when it cannot start.
  using Start = std::function<std::optional<core::TaskHandle<void>>(DownloadSender sender)>;

  // In one step: a receiver of the running download of `id`, or of a new one that `start` began.
  // None when `start` could not begin one.
  std::optional<DownloadReceiver> join_or_start(const Uuid& id, const Start& start);
  // The task's own leaving of the table.
  void remove(const Uuid& id);
  // Takes the entry out and aborts its task; nothing when none runs.
  void cancel(const Uuid& id);
  // Takes every entry out, then aborts their tasks.
  void cancel_all();
  std::vector<Uuid> ids() const;

 private:
  struct Entry {
    core::TaskHandle<void> task;
    DownloadReceiver outcome;
  };

  mutable std::mutex mutex_;
  UuidMap<Entry> entries_;
};

}  // namespace zelto::chat
