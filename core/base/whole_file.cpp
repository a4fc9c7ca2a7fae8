/*
 * Reads and replaces files through POSIX calls. A replacement is written and flushed under a
 * temporary name and takes the real name only when that has succeeded, so an earlier failure
 * leaves the target untouched.
 */
#include "core/base/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelto::core {
namespace {

// Owns one descriptor and closes it on every return path. It cannot be copied, as two owners would
// close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  // Closes now, so that a failure to close (a late write error) is seen.
  int close() {
    int result = ::close(fd_);
    // Cleared even when closing failed, so the destructor does not close a number that may by then
    // belong to another file.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string describe_errno(std::string_view what, const std::filesystem::path& path, int error) {
  std::string text(what);
  text += ' ';
  text += path.string();
  text += ": ";
  text += std::strerror(error);
  return text;
}

Result<void, std::string> write_synced(const std::filesystem::path& path, std::string_view text) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return fail(describe_errno("could not open", path, errno));
  // One write may take only part of the text, so the loop goes on with the rest. Empty text skips
  // it and leaves an empty file.
  while (!text.empty()) {
    ssize_t written = ::write(fd.get(), text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(describe_errno("could not write", path, errno));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  // Must come before the rename, or a crash could leave the new name on content that never reached
  // the disk.
  if (::fsync(fd.get()) != 0) return fail(describe_errno("could not flush", path, errno));
  if (fd.close() != 0) return fail(describe_errno("could not close", path, errno));
  return {};
}

}  // namespace

// Plain system calls rather than a stream, which throws on some read errors (such as a folder in
// place of the file); O_NONBLOCK so that a named pipe in its place cannot hang the reader.
std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  // The type is checked on the open descriptor, not the path, so the file checked is the file
  // read.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk;
  for (;;) {
    ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // Zero bytes means end of file, so an empty file gives an empty string, not none.
    if (got == 0) return text;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

Result<void, std::string> replace_whole_file(const std::filesystem::path& file,
                                             const std::filesystem::path& temporary,
                                             std::string_view bytes) {
  if (auto written = write_synced(temporary, bytes); !written) return written;
  // Both paths must be on the same file system, since rename cannot move a file between two.
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    return fail(describe_errno("could not rename", temporary, errno));
  }
  return {};
}

}  // namespace zelto::core
