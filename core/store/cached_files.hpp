#pragma once
// The answer to the page's question which of a list of attachments are on this device: first
// those with a decrypted copy of an encrypted message's file, then those with a complete file in
// the account's file cache, each part in the order asked (an id can be in both, and an id asked
// twice is answered twice). It never fails: whatever cannot be checked shrinks the answer.
// Blocks: run it on the blocking pool.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_writer.hpp"
#include "core/store/file_cache.hpp"

namespace zelto::core {

struct CachedFiles {
  std::vector<Uuid> ids;
};

struct CachedFilesSources {
  // Whether the id is an attachment of an encrypted message; empty: none is.
  std::function<bool(const Uuid&)> is_e2e_attachment;
  // Of those attachments (in order), the ones with a decrypted copy; none when the end-to-end
  // engine cannot be opened. Called only when at least one id is such an attachment.
  std::function<std::optional<std::vector<Uuid>>(const std::vector<Uuid>&)> decrypted_copies;
  std::optional<FileCache> cache;     // none: the client keeps no file cache
  std::optional<Uuid> cache_account;  // the account whose cache folder to check
};

CachedFiles cached_files(const std::vector<Uuid>& attachment_ids,
                         const CachedFilesSources& sources);

// The ids (in order) whose complete file in the account's cache folder is a regular file, its
// length not checked and its modification time not touched. Links are followed only while they
// stay inside the account folder.
std::vector<Uuid> cache_complete_files(const FileCache& cache, const Uuid& user,
                                       const std::vector<Uuid>& attachment_ids);

// An array of lower-case hyphenated ids.
void write_json(json::Writer& w, const CachedFiles& answer);
std::string cached_files_json(const CachedFiles& answer);

}  // namespace zelto::core
