/*
 * Copies the source into a temporary file in the destination folder, then renames that file to the
 * chosen name. `save_copy` opens the folder once and uses that handle for creating, renaming and
 * removing, so all three act on the same directory even if its path changes meanwhile. The source
 * is opened and checked before the temporary file is created, so a bad source leaves nothing to
 * remove. Every failure after creation unlinks the temporary file before returning.
 */
#include "desktop/files/save_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "core/base/dir_handle.hpp"
#include "core/base/error_codes.hpp"
#include "desktop/files/utf8_lossy.hpp"

namespace zelto::desktop {
namespace {

// Sole owner of a descriptor; copying is deleted because two owners would close the same number
// twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reports a failed write.
  bool close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the number again; by then it could
    // belong to another open file.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A write may take only part of the data: if 4096 of 10000 bytes go out, the loop continues with
// the remaining 5904. An interrupted call is repeated.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool copy_contents(int from, int to) {
  std::vector<char> buffer(1 << 20);
  while (true) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!write_all(to, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

// A new file: a regular file left by an earlier failed save is replaced; a link or anything
// else found under the name is left alone and the save refused.
int create_temporary(const core::DirHandle& folder, const std::string& name) {
  // O_EXCL makes creation fail if the name exists, and mode 0600 keeps the copy private to the
  // user until the source's mode is applied.
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL;
  int fd = folder.open_no_follow(name, flags, 0600);
  if (fd >= 0 || errno != EEXIST) return fd;
  auto existing = folder.lstat(name);
  if (!existing || !S_ISREG(existing->st_mode)) return -1;
  if (folder.unlink(name)) return -1;
  // Still exclusive, so an entry that appears after the unlink makes this fail instead of being
  // opened.
  return folder.open_no_follow(name, flags, 0600);
}

}  // namespace

std::string save_temporary_name(const std::string& name) { return "." + name + ".qz-download"; }

core::Result<void, core::CoreError> save_copy(const std::filesystem::path& source,
                                              const std::filesystem::path& chosen) {
  const std::string name = chosen.filename().native();
  if (name.empty() || name == "." || name == "..")
    return core::fail(core::CoreError::api_local(core::codes::file_no_access));
  const std::string temporary = save_temporary_name(utf8_lossy(name));
  // A bare "report.pdf" has no parent path and is saved in the working directory.
  const std::filesystem::path parent =
      chosen.has_parent_path() ? chosen.parent_path() : std::filesystem::path(".");
  auto folder = core::DirHandle::open(parent);
  if (!folder) return core::fail(core::CoreError::api_local(core::codes::file_disk_full_or_locked));

  Fd from(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat source_stat {};
  if (from.get() < 0 || ::fstat(from.get(), &source_stat) != 0 || !S_ISREG(source_stat.st_mode)) {
    return core::fail(core::CoreError::api_local(core::codes::file_disk_full_or_locked));
  }
  const int created = create_temporary(*folder, temporary);
  if (created < 0)
    return core::fail(core::CoreError::api_local(core::codes::file_disk_full_or_locked));
  Fd to(created);
  // The steps run in order and stop at the first failure. The close is part of the test because
  // some file systems report a failed write only then.
  const bool copied = copy_contents(from.get(), to.get()) &&
                      ::fchmod(to.get(), source_stat.st_mode & 07777) == 0 &&
                      ::fsync(to.get()) == 0 && to.close();
  if (!copied) {
    folder->unlink(temporary);
    return core::fail(core::CoreError::api_local(core::codes::file_disk_full_or_locked));
  }
  // Replaces an existing file of that name atomically. The raw `name` is used here, while the
  // temporary name was built from its UTF-8 form.
  if (::renameat(folder->fd(), temporary.c_str(), folder->fd(), name.c_str()) != 0) {
    folder->unlink(temporary);
    return core::fail(core::CoreError::api_local(core::codes::file_no_access));
  }
  return {};
}

}  // namespace zelto::desktop
