#pragma once
// Media the page asks for again and again (thumbnails, photos, preview images, sticker files,
// whole attachments shown inline), kept in memory after it was fetched: a least-recently-used
// map with a byte budget. Not thread-safe: its owner holds a mutex around each call.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/base/uuid.hpp"

namespace zelto::chat {

struct MediaBytes {
  std::string content_type;
  std::shared_ptr<const std::string> bytes;  // shared by every copy, never changed
};

class MediaCache {
 public:
  static constexpr std::uint64_t budget_bytes = 134'217'728;  // 128 MiB

  // On a hit the entry becomes the most recently used one.
  std::optional<MediaBytes> get(const core::Uuid& id);
  // Replaces an entry of that id, then evicts the least recently used entries until the total
  // fits the budget; an entry larger than the budget is evicted by its own put.
  void put(const core::Uuid& id, MediaBytes media);
  void remove(const core::Uuid& id);
  void clear();

  std::uint64_t total_bytes() const { return total_; }

 private:
  void forget_in_recency(const core::Uuid& id);

  std::unordered_map<core::Uuid, MediaBytes> entries_;
  std::deque<core::Uuid> recency_;  // least recently used at the front
  std::uint64_t total_ = 0;
};

// A media cache behind its own mutex, held for the one call only: the bytes are fetched before a
// put and handed out after a get, never under the lock.
class LockedMediaCache {
 public:
  std::optional<MediaBytes> get(const core::Uuid& id) {
    std::lock_guard lock(mutex_);
    return cache_.get(id);
  }
  void put(const core::Uuid& id, MediaBytes media) {
    std::lock_guard lock(mutex_);
    cache_.put(id, std::move(media));
  }
  void remove(const core::Uuid& id) {
    std::lock_guard lock(mutex_);
    cache_.remove(id);
  }
  void clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
  }

 private:
  std::mutex mutex_;
  MediaCache cache_;
};

}  // namespace zelto::chat
