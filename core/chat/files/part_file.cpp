/*
 * Wraps the file descriptor of a partial file: create opens it, write appends to it, and
 * finish_into closes it and gives the file its final name. After finish_into the descriptor is
 * gone, so no write may follow.
 */
#include "core/chat/files/part_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace zelto::chat {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

core::Result<PartFile, std::error_code> PartFile::create(std::filesystem::path path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return core::fail(last_error());
  // O_EXCL makes the open fail if the name came back after the unlink, instead of sharing that
  // file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return core::fail(last_error());
  return PartFile(std::move(path), fd);
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
PartFile::PartFile(PartFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

PartFile::~PartFile() {
  if (fd_ >= 0) ::close(fd_);
}

core::Result<void, std::error_code> PartFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return core::fail(last_error());
    }
    // A write may take fewer bytes than given: if 6 of 10 are written, the loop goes on with the
    // last 4.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

core::Result<void, std::error_code> PartFile::finish_into(const std::filesystem::path& target) {
  (void)::fsync(fd_);
  // Cleared before the close, so that the destructor cannot close the number a second time, even
  // when the close or the rename fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return core::fail(last_error());
  if (std::rename(path_.c_str(), target.c_str()) != 0) return core::fail(last_error());
  return {};
}

void part_file_remove(const std::filesystem::path& path) { (void)::unlink(path.c_str()); }

}  // namespace zelto::chat
