/*
 * Takes an exclusive flock without waiting and ties it to one descriptor, which moves hand over
 * and the destructor closes; fd_ is -1 while nothing is held.
 */
#include "core/e2e/engine_file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zelto::e2e {

EngineFileLock::EngineFileLock(EngineFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

EngineFileLock& EngineFileLock::operator=(EngineFileLock&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

EngineFileLock::~EngineFileLock() { close(); }

void EngineFileLock::close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

EngineFileLock::Attempt EngineFileLock::try_take(const std::filesystem::path& account_root) {
  // Lets go of an earlier hold first: a second open of the file in this process would conflict
  // with it and answer busy.
  close();
  std::error_code ec;
  std::filesystem::create_directories(account_root, ec);
  if (ec) return {Outcome::failed, ec.message()};
  const std::filesystem::path path = account_root / engine_lock_file_name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {Outcome::failed, std::generic_category().message(errno)};
  int rc;
  // A signal can interrupt the call, which is then repeated.
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved before the close, which can change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return {Outcome::busy, {}};
    return {Outcome::failed, std::generic_category().message(error)};
  }
  fd_ = fd;
  return {Outcome::locked, {}};
}

}  // namespace zelto::e2e
