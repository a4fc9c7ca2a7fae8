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

std::optional<chat::MediaBytes> FileSchemeState::image(const core::Uuid& id) {
  std::lock_guard lock(images_mutex_);
  return image_cache_.get(id);
}

void FileSchemeState::keep_image(const core::Uuid& id, chat::MediaBytes image) {
  std::lock_guard lock(images_mutex_);
  image_cache_.put(id, std::move(image));
}

}  // namespace zelto::desktop
