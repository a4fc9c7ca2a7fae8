/*
 * Stages a download in a temporary file beside the target and swaps it in with one rename. append
 * feeds the same bytes to the hash and to the disk, and finish_hash or read_back then supplies
 * what a signature check needs. install has to come last, since it gives up the descriptor that
 * append and read_back work on. Until its rename succeeds, the destructor treats the file as
 * abandoned.
 */
#include "desktop/update/package_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelto::desktop {
namespace {

std::string system_error(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

core::Result<std::unique_ptr<PackageFile>, std::string> PackageFile::create_beside(
    const std::filesystem::path& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return core::fail(std::string("the installed program is not a regular file"));
  }
  // A hidden name in the program's own folder, so the rename stays on one file system.
  std::string name =
      (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  // mkostemp overwrites the X characters in place, so it needs a writable, NUL-terminated copy;
  // the buffer then holds the real name.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  int fd = ::mkostemp(buffer.data(), O_CLOEXEC);  // mode 0600, created new
  if (fd < 0) return core::fail(system_error("could not create the update file"));
  return std::unique_ptr<PackageFile>(new PackageFile(fd, buffer.data(), target));
}

PackageFile::PackageFile(int fd, std::filesystem::path path, std::filesystem::path target)
    : fd_(fd), path_(std::move(path)), target_(std::move(target)) {}

PackageFile::~PackageFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!installed_) ::unlink(path_.c_str());
}

bool PackageFile::append(std::span<const unsigned char> bytes) {
  // Hash and count run ahead of the disk, so after a false return they cover bytes the file may
  // lack, and it must be dropped.
  hasher_.update(bytes);
  written_ += bytes.size();
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = system_error("could not write the update file");
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

MinisignHash PackageFile::finish_hash() { return hasher_.finish(); }

core::Result<std::string, std::string> PackageFile::read_back() const {
  std::string bytes(written_, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pread takes its own offset, so reading leaves the file position where append writes next.
    ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return core::fail(system_error("could not read the update file"));
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

core::Result<void, std::string> PackageFile::install() {
  if (::fchmod(fd_, 0755) != 0)
    return core::fail(system_error("could not make the update executable"));
  // The contents must reach the disk before the rename, or a crash could leave the program's name
  // on an incomplete file.
  if (::fsync(fd_) != 0) return core::fail(system_error("could not sync the update file"));
  // Clearing the member first keeps the destructor from closing the same number twice, even when
  // close reports an error.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return core::fail(system_error("could not close the update file"));
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    return core::fail(system_error("could not replace the installed program"));
  }
  installed_ = true;
  // The rename is only durable once the folder is synced; a failure here leaves it in place.
  int folder = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

}  // namespace zelto::desktop
