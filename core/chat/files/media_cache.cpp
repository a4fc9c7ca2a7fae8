/*
 * Keeps the entries in a map, their order of use in a deque and their summed size in `total_`;
 * each change to the entries must update the three together.
 */
#include "core/chat/files/media_cache.hpp"

#include <algorithm>

namespace zelto::chat {

std::optional<MediaBytes> MediaCache::get(const core::Uuid& id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  forget_in_recency(id);
  recency_.push_back(id);
  return it->second;
}

void MediaCache::put(const core::Uuid& id, MediaBytes media) {
  // Takes the old entry's size and place in the order away first; emplace would otherwise keep the
  // old bytes while `total_` counted the new ones.
  remove(id);
  total_ += media.bytes->size();
  entries_.emplace(id, std::move(media));
  recency_.push_back(id);
  // With two entries of 50 MiB, a put of 40 MiB makes 140 MiB, so the older one goes and 90 MiB
  // stay.
  while (total_ > budget_bytes && !recency_.empty()) {
    const core::Uuid oldest = recency_.front();
    recency_.pop_front();
    if (auto it = entries_.find(oldest); it != entries_.end()) {
      total_ -= it->second.bytes->size();
      entries_.erase(it);
    }
  }
}

void MediaCache::remove(const core::Uuid& id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  total_ -= it->second.bytes->size();
  entries_.erase(it);
  forget_in_recency(id);
}

void MediaCache::clear() {
  entries_.clear();
  recency_.clear();
  total_ = 0;
}

void MediaCache::forget_in_recency(const core::Uuid& id) {
  recency_.erase(std::remove(recency_.begin(), recency_.end(), id), recency_.end());
}

}  // namespace zelto::chat
