/*
 * Looks up and stores video facts in one map, each call under the same mutex; a lookup hands back
 * a copy, so no reference into the map outlives the lock.
 */
#include "desktop/file_scheme/scheme_state.hpp"

#include <utility>

namespace zelto::desktop {

std::optional<VideoFacts> FileSchemeState::video_facts(const core::Uuid& attachment) const {
  std::lock_guard lock(facts_mutex_);
  auto it = video_facts_.find(attachment);
  if (it == video_facts_.end()) return std::nullopt;
  return it->second;
}

void FileSchemeState::note_video_facts(const core::Uuid& attachment, VideoFacts facts) {
  std::lock_guard lock(facts_mutex_);
  video_facts_.insert_or_assign(attachment, std::move(facts));
}

}  // namespace zelto::desktop
