#pragma once
// What the core keeps of files between commands: the downloads running now and the two
// in-memory media caches. Made empty with the core and living as long as it.

#include "core/chat/files/media_cache.hpp"
#include "core/chat/files/running_downloads.hpp"

namespace zelto::chat {

struct FileMemory {
  RunningDownloads downloads;
  // Whole attachments read for the page, by attachment id.
  LockedMediaCache attachment_cache;
  // Thumbnails (by attachment id), photos, link-preview images and sticker files (by their ids).
  LockedMediaCache image_cache;
};

}  // namespace zelto::chat
