#pragma once
// What the local-file scheme keeps between requests: the type and size of each video it has
// read the record of, so a video's later range requests ask the server nothing. The pictures it
// fetches are kept in the core's image cache, which drops what the server deletes. Any thread;
// its mutex is held for one map operation.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/base/uuid.hpp"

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

 private:
  mutable std::mutex facts_mutex_;
  std::map<core::Uuid, VideoFacts> video_facts_;
};

}  // namespace zelto::desktop
