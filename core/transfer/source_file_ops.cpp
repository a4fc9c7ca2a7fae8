/*
 * Measures, reads and copies a staged source, which is either shared bytes in memory or a path
 * that each operation looks up again. A file can therefore change between the size check and a
 * later read, so ranges are checked again at read time and a shortfall is reported as a changed
 * file. A kept copy is written in full under a temporary name and then renamed, so the target does
 * not show a partial copy. Trouble with the source becomes a file code, trouble with the copy a
 * storage error.
 */
#include "core/transfer/source_file_ops.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "base/overloaded.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/uuid.hpp"

namespace zelto::core {
namespace {

// Closes on every path out.
struct Fd {
  // A value of -1 means there is nothing to close, either because open failed or because the
  // descriptor was taken out by hand.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads errno, which later calls may overwrite, so it has to run straight after the call that
// failed.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Exactly `length` bytes or a failure; an early end is "file.changed".
CoreResult<void> read_exactly(int fd, char* out, std::uint64_t length) {
  std::uint64_t done = 0;
  while (done < length) {
    const ssize_t n = ::read(fd, out + done, length - done);
    if (n < 0) {
      // A signal interrupted the call before any byte was moved; the same range is tried again.
      if (errno == EINTR) continue;
      return fail(files_io_error(last_error()));
    }
    if (n == 0) return fail(CoreError::api_local(codes::file_changed));
    // read may deliver less than asked without being at the end, so the loop goes on from where it
    // stopped.
    done += static_cast<std::uint64_t>(n);
  }
  return {};
}

CoreResult<void> write_all(int fd, const char* data, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, data + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(CoreError::storage("could not write a kept copy"));
    }
    // A short write is not an error either; the remainder goes out in the next round.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

CoreResult<void> copy_into(const StagedSource& source, int out) {
  return std::visit(
      base::Overloaded{
          [&](const StagedBytes& bytes) -> CoreResult<void> {
            return write_all(out, reinterpret_cast<const char*>(bytes->data()), bytes->size());
          },
          [&](const std::filesystem::path& path) -> CoreResult<void> {
            Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
            if (in.fd < 0) return fail(files_io_error(last_error()));
            // The file passes through a 1 MiB buffer, so memory use does not grow with its size.
            std::string buffer(1 << 20, '\0');
            for (;;) {
              const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
              if (n < 0) {
                if (errno == EINTR) continue;
                return fail(files_io_error(last_error()));
              }
              // No length is expected here, unlike in read_exactly: the copy takes what the file
              // holds until its end, and an empty file gives an empty copy.
              if (n == 0) return {};
              if (auto w = write_all(out, buffer.data(), static_cast<std::size_t>(n)); !w) return w;
            }
          },
      },
      source);
}

}  // namespace

CoreError files_io_error(std::error_code error) {
  if (error == std::errc::no_such_file_or_directory)
    return CoreError::api_local(codes::file_missing);
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    return CoreError::api_local(codes::file_no_access);
  }
  return CoreError::api_local(codes::file_unreadable);
}

CoreResult<std::uint64_t> transfer_stat_file(const StagedSource& source) {
  if (const auto* bytes = std::get_if<StagedBytes>(&source)) return (*bytes)->size();
  const auto& path = std::get<std::filesystem::path>(source);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(files_io_error(last_error()));
  if (!S_ISREG(info.st_mode)) return fail(CoreError::api_local(codes::file_not_a_file));
  return static_cast<std::uint64_t>(info.st_size);
}

CoreResult<std::string> transfer_read_chunk(const StagedSource& source, std::uint64_t offset,
                                            std::uint64_t length) {
  // The sum is held at the maximum instead of wrapping. With an offset of 2^64 - 1 and a length of
  // 2 a plain sum would be 1 and pass the size checks below; the held value exceeds the size and
  // is refused.
  const std::uint64_t end = offset > std::numeric_limits<std::uint64_t>::max() - length
                                ? std::numeric_limits<std::uint64_t>::max()
                                : offset + length;
  if (const auto* bytes = std::get_if<StagedBytes>(&source)) {
    if (end > (*bytes)->size()) return fail(CoreError::api_local(codes::file_changed));
    const auto first = (*bytes)->begin() + static_cast<std::ptrdiff_t>(offset);
    return std::string(first, first + static_cast<std::ptrdiff_t>(length));
  }
  const auto& path = std::get<std::filesystem::path>(source);
  Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return fail(files_io_error(last_error()));
  // A range the file no longer holds is refused before its buffer is made.
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return fail(files_io_error(last_error()));
  // An end equal to the size is allowed: a 10-byte file serves 4 bytes from offset 6, but not 5.
  // If the file shrinks after this check, read_exactly meets the early end and reports the same
  // code.
  if (end > static_cast<std::uint64_t>(info.st_size) ||
      ::lseek(in.fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return fail(CoreError::api_local(codes::file_changed));
  }
  std::string chunk(length, '\0');
  if (auto read = read_exactly(in.fd, chunk.data(), length); !read) {
    return fail(std::move(read).error());
  }
  return chunk;
}

CoreResult<void> transfer_write_copy(const StagedSource& source,
                                     const std::filesystem::path& temporary) {
  // Exclusive, so a link planted under the temporary name is never written through.
  Fd out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
  // Returns without unlinking, because a file that already has this name was not created here.
  if (out.fd < 0) return fail(CoreError::storage("could not create a kept copy"));
  auto result = copy_into(source, out.fd);
  // The mode passed to open is reduced by the process's umask; fchmod sets it exactly.
  if (result && ::fchmod(out.fd, 0600) != 0) {
    result = fail(CoreError::storage("could not set a kept copy's mode"));
  }
  // Closed by hand because close can report a late write error that the destructor would drop. The
  // exchange leaves -1 behind, so the destructor does not close the same number again, which
  // another thread may have been given by then.
  if (result && ::close(std::exchange(out.fd, -1)) != 0) {
    result = fail(CoreError::storage("could not write a kept copy"));
  }
  if (!result) ::unlink(temporary.c_str());
  return result;
}

CoreResult<void> transfer_keep_copy(const StagedSource& source, const std::filesystem::path& target,
                                    base::RandomSource& random) {
  Uuid::Bytes bytes{};
  random.fill(bytes);
  std::filesystem::path temporary = target;
  // The temporary file stays in the target's directory, since rename works only within one
  // filesystem. The random part keeps concurrent copies for the same target from meeting under one
  // name.
  temporary.replace_extension(Uuid::v4_from_random(bytes).to_string() + ".keep");
  auto result = transfer_write_copy(source, temporary);
  // transfer_write_copy removes its own file when it fails, so only a failed rename leaves one to
  // remove here.
  if (result && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    result = fail(CoreError::storage("could not rename a kept copy"));
  }
  return result;
}

}  // namespace zelto::core
