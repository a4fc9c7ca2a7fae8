#pragma once
// What the local-file scheme keeps between requests: the type and size of each video it has
// read the record of, so a video's later range requests ask the server nothing, and the
// thumbnails, photos and preview images it fetched. Any thread; each behind its own mutex, held
// for one map operation.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"
#include "core/chat/files/media_cache.hpp"

namespace zelto::desktop {

struct VideoFacts {
  std::string content_type;
  std::uint64_t size = 0;
};

class FileSchemeState {
 public:
  std::optional<VideoFacts> video_facts(const core::Uuid& attachment) const;
  // Never removed: a record's type and size do not change.
  void note_video_facts(const core::Uuid& attachment, VideoFacts facts);

  std::optional<chat::MediaBytes> image(const core::Uuid& id);
  void keep_image(const core::Uuid& id, chat::MediaBytes image);

 private:
  mutable std::mutex facts_mutex_;
  std::map<core::Uuid, VideoFacts> video_facts_;
  std::mutex images_mutex_;
  chat::MediaCache image_cache_;
};

}  // namespace zelto::desktop
