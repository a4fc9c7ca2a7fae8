#pragma once
// The cache of downloaded attachments and of copies of sent files, one folder per account under
// the cache root (names in core/store/account_paths.hpp). An attachment counts as cached while its
// complete file is there; the file's modification time is the last time it was written or
// looked up, which is what eviction orders by.
//
// Every function here blocks: callers run them on the blocking pool. Nothing is locked; a lookup
// may race with an eviction or removal, and the file it answers may then be gone. Entries of an
// account folder are reached without following a symbolic link out of the folder, and the
// account folder itself must be a real folder, not a link.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/base/dir_handle.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/core_config.hpp"

namespace zelto::core {

inline constexpr std::uint64_t file_cache_default_budget_bytes = 2'147'483'648;  // 2 GiB
inline constexpr mode_t file_cache_dir_mode = 0700;

struct FileCache {
  std::filesystem::path root;
  std::uint64_t budget = file_cache_default_budget_bytes;  // per account folder
};

// None when the configuration names no cache folder.
std::optional<FileCache> file_cache_from_config(const CoreConfig& config);

// The account's cache folder, opened; none when it is missing, unreadable or a symbolic link.
std::optional<DirHandle> cache_open_account_dir(const FileCache& cache, const Uuid& user);

// Creates the account folder (and the root) when missing and restricts both to the owner. The
// only cache operation that reports a failure, because its callers are about to write there: an
// account folder that is a symbolic link fails too.
Result<void, std::error_code> cache_ensure_dir(const FileCache& cache, const Uuid& user);

// The path of the attachment's complete file when it is a regular file of `expected_size` bytes;
// the lookup then refreshes its modification time (not its access time), so that eviction keeps
// it longer. Any problem reads as not cached.
std::optional<std::filesystem::path> cache_lookup(const FileCache& cache, const Uuid& user,
                                                  const Uuid& attachment,
                                                  std::uint64_t expected_size);

// Removes the complete file, the partial download and the chat tag, each whatever became of the
// one before; failures are ignored.
void cache_remove_attachment(const FileCache& cache, const Uuid& user, const Uuid& attachment);

}  // namespace zelto::core
