#pragma once
// The chat tag beside a cached attachment: a small file "<attachment>.chat" holding the id of
// the conversation the attachment belongs to, so that forgetting a conversation can find and
// remove its cached files. A missing or stale tag only leaves the file to eviction, so tag work
// never reports a failure. Both functions block: run them on the blocking pool.

#include <vector>

#include "core/base/uuid.hpp"
#include "core/store/file_cache.hpp"

namespace zelto::core {

// Writes the conversation id (36 characters, nothing else), creating the tag or replacing its
// content. The account folder must exist already. A tag that is a symbolic link is left as it
// is.
void cache_write_chat_tag(const FileCache& cache, const Uuid& user, const Uuid& attachment,
                          const Uuid& conversation);

// The attachments whose tag names `conversation` (white space around the id allowed), in the
// order the folder lists them; unreadable tags, tags that are links and text that is not UTF-8
// are passed over.
std::vector<Uuid> cache_conversation_attachments(const FileCache& cache, const Uuid& user,
                                                 const Uuid& conversation);

}  // namespace zelto::core
