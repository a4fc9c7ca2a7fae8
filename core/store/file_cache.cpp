/*
 * Finds, refreshes and removes cached attachments through a handle on the account folder, which
 * cache_open_account_dir opens from the root. Lookup and removal treat a folder that cannot be
 * opened as an empty cache.
 */
#include "core/store/file_cache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/store/account_paths.hpp"

namespace zelto::core {

namespace fs = std::filesystem;

std::optional<FileCache> file_cache_from_config(const CoreConfig& config) {
  if (!config.file_cache) return std::nullopt;
  return FileCache{*config.file_cache, config.file_cache_budget};
}

std::optional<DirHandle> cache_open_account_dir(const FileCache& cache, const Uuid& user) {
  auto root = DirHandle::open(cache.root);
  if (!root) return std::nullopt;
  return root->open_child(user.to_string());
}

Result<void, std::error_code> cache_ensure_dir(const FileCache& cache, const Uuid& user) {
  std::error_code error;
  fs::create_directories(cache_account_dir(cache.root, user), error);
  if (error) return fail(error);
  auto root = DirHandle::open(cache.root);
  if (!root) return {};
  (void)root->chmod(file_cache_dir_mode);
  // create_directories also succeeds on a link to a folder, so this open is what detects one. Its
  // errno is read at once, before another call can change it.
  auto account = root->open_child(user.to_string());
  if (!account) {
    // A link in place of the folder would send the account's downloads somewhere else.
    if (errno == ELOOP || errno == ENOTDIR)
      return fail(std::error_code(errno, std::generic_category()));
    return {};
  }
  (void)account->chmod(file_cache_dir_mode);
  return {};
}

std::optional<fs::path> cache_lookup(const FileCache& cache, const Uuid& user,
                                     const Uuid& attachment, std::uint64_t expected_size) {
  auto dir = cache_open_account_dir(cache, user);
  if (!dir) return std::nullopt;
  const std::string name = attachment.to_string();
  auto info = dir->stat_beneath(name);
  // With 5000 bytes expected, a file of 4999 is not cached, yet it is left in place.
  if (!info || !S_ISREG(info->st_mode) ||
      static_cast<std::uint64_t>(info->st_size) != expected_size) {
    return std::nullopt;
  }
  // Non-blocking, so that a file swapped for a pipe since the check cannot hang the pool.
  int fd = dir->open_beneath(name, O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY);
  // Refreshing the time is best effort: if the open fails, the path is still answered.
  if (fd >= 0) {
    struct stat opened {};
    // The same device and inode numbers show that the opened file is the one checked above.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == info->st_dev &&
        opened.st_ino == info->st_ino) {
      // The first entry is the access time, left alone, and the second the modification time.
      const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
      (void)::futimens(fd, times);
    }
    ::close(fd);
  }
  return cache_file_path(cache.root, user, attachment);
}

void cache_remove_attachment(const FileCache& cache, const Uuid& user, const Uuid& attachment) {
  auto dir = cache_open_account_dir(cache, user);
  if (!dir) return;
  const std::string name = attachment.to_string();
  (void)dir->unlink(name);
  (void)dir->unlink(name + ".part");
  (void)dir->unlink(name + ".chat");
}

}  // namespace zelto::core
