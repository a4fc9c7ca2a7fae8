/*
 * Does file work through an open folder descriptor and the kernel's *at calls, so relative names
 * are resolved from that folder and not from the working directory. The object owns fd_ and closes
 * it; a moved-from object holds -1. Two ways of opening carry much of the rest: open_no_follow
 * refuses a link and serves open_child, while open_beneath allows links that stay inside and
 * serves stat_beneath. Failures come back as none, -1 or an error code, and remove_tree also reads
 * the errno that open_child leaves.
 */
#include "core/base/dir_handle.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zelto::core {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// Kernels before 5.6, and sandboxes that filter the call, have no openat2; we then follow no
// link at all, which is the strict side of "never out of the folder".
std::atomic<bool> openat2_missing{false};

int openat2_beneath(int dir, const char* name, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  // openat2 rejects a non-zero mode when no file is being created, where openat would ignore it.
  how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, dir, name, &how, sizeof how));
}

}  // namespace

std::optional<DirHandle> DirHandle::open(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return DirHandle(fd);
}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
  // Without this test a self-move would close the descriptor and leave the object with -1.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DirHandle::~DirHandle() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<DirHandle> DirHandle::open_child(std::string_view name) const {
  int fd = open_no_follow(name, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return std::nullopt;
  return DirHandle(fd);
}

std::optional<std::vector<DirHandle::Entry>> DirHandle::entries() const {
  // A descriptor of its own, so that each listing starts at the beginning.
  int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  // On success the stream owns fd and closedir closes it; only after this failure must it be
  // closed by hand.
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<Entry> out;
  bool failed = false;
  for (;;) {
    // readdir returns null both at the end and on an error, and clearing errno first tells them
    // apart. After an error the entries read so far are dropped.
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) {
      failed = errno != 0;
      break;
    }
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    Entry entry{std::string(name), Entry::Type::unknown};
    if (item->d_type == DT_DIR) {
      entry.type = Entry::Type::directory;
    } else if (item->d_type != DT_UNKNOWN) {
      // Links land here too, so remove_tree unlinks them and does not enter them.
      entry.type = Entry::Type::other;
    }
    out.push_back(std::move(entry));
  }
  ::closedir(dir);
  if (failed) return std::nullopt;
  return out;
}

std::optional<struct stat> DirHandle::lstat(std::string_view name) const {
  struct stat info {};
  if (::fstatat(fd_, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return info;
}

std::optional<struct stat> DirHandle::stat_beneath(std::string_view name) const {
  int fd = open_beneath(name, O_PATH);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  int rc = ::fstat(fd, &info);
  ::close(fd);
  if (rc != 0) return std::nullopt;
  return info;
}

int DirHandle::open_beneath(std::string_view name, int flags, mode_t mode) const {
  std::string text(name);
  flags |= O_CLOEXEC;
  if (!openat2_missing.load(std::memory_order_relaxed)) {
    int fd = openat2_beneath(fd_, text.c_str(), flags, mode);
    // Only a missing or filtered call leads to the fallback, and then for the rest of the process;
    // other failures, such as ENOENT or a link leading outside, are final.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
    openat2_missing.store(true, std::memory_order_relaxed);
  }
  // With O_PATH this opens a link itself, which then reads as a link, not as its target.
  return ::openat(fd_, text.c_str(), flags | O_NOFOLLOW, mode);
}

int DirHandle::open_no_follow(std::string_view name, int flags, mode_t mode) const {
  return ::openat(fd_, std::string(name).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

std::error_code DirHandle::unlink(std::string_view name) const {
  if (::unlinkat(fd_, std::string(name).c_str(), 0) != 0) return last_error();
  return {};
}

std::error_code DirHandle::remove_tree(std::string_view name) const {
  std::optional<DirHandle> child = open_child(name);
  if (!child) {
    // Relies on errno still being the one open_child left, so no other call may come between. Both
    // values mean the entry is there but is not a real folder.
    if (errno == ENOTDIR || errno == ELOOP) return unlink(name);
    return last_error();
  }
  std::error_code first;
  auto note = [&first](std::error_code error) {
    if (error && !first) first = error;
  };
  if (auto listed = child->entries()) {
    for (const Entry& entry : *listed) {
      bool is_dir = entry.type == Entry::Type::directory;
      if (entry.type == Entry::Type::unknown) {
        auto info = child->lstat(entry.name);
        is_dir = info && S_ISDIR(info->st_mode);
      }
      note(is_dir ? child->remove_tree(entry.name) : child->unlink(entry.name));
    }
  } else {
    note(std::make_error_code(std::errc::io_error));
  }
  // Tried even after failures. If a file inside fails with EACCES, this fails with ENOTEMPTY, but
  // EACCES was noted first and is the answer.
  if (::unlinkat(fd_, std::string(name).c_str(), AT_REMOVEDIR) != 0) note(last_error());
  return first;
}

std::error_code DirHandle::chmod(mode_t mode) const {
  if (::fchmod(fd_, mode) != 0) return last_error();
  return {};
}

}  // namespace zelto::core
