#pragma once
// Keeping an account's cache folder within the byte budget: the complete files modified longest
// ago go first (a lookup refreshes that time), and partial downloads that nothing is writing any
// more are tidied away. Blocks: run it on the blocking pool. Never fails; a file that cannot be
// read or deleted only moves it on to the next, so the folder may stay above the budget until
// the next run.

#include <compare>
#include <cstdint>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/store/file_cache.hpp"

namespace zelto::core {

// One complete file found by a scan. Entries order oldest first; among equal times the smaller
// file first; among equal sizes the lower id first.
struct CacheEntry {
  std::int64_t modified_seconds = 0;  // since 1970-01-01 UTC
  std::uint32_t modified_nanoseconds = 0;
  std::uint64_t size = 0;
  Uuid id;

  friend std::strong_ordering operator<=>(const CacheEntry&, const CacheEntry&) = default;
  friend bool operator==(const CacheEntry&, const CacheEntry&) = default;
};

// Deletes complete files of the account's folder, oldest first, until the folder's total fits
// `cache.budget`, never `spare` (the attachment just stored, even when it alone is too big).
// Partial downloads of `in_progress` count towards the total and stay; other partial downloads
// are deleted and not counted. Chat tags and other names are neither counted nor touched.
// Answers the attachments whose complete file it deleted, in the order deleted.
std::vector<Uuid> cache_evict(const FileCache& cache, const Uuid& user, const Uuid& spare,
                              const std::vector<Uuid>& in_progress);

}  // namespace zelto::core
