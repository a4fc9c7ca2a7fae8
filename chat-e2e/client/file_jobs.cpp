#include "chat-e2e/client/file_jobs.hpp"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/random.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::size_t writer_buffer_bytes = 8192;
// The disk is asked to start on each megabyte once it is written (see FdWriter).
constexpr std::uint64_t writeback_bytes = std::uint64_t{1} << 20;

E2eError io_error(int error) { return file_error_from_io(std::strerror(error)); }

struct Fd {
  int fd = -1;
  explicit Fd(int fd) : fd(fd) {}
  Fd(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // The close's own error counts: some file systems report a failed write only there.
  bool close() {
    const int closing = fd;
    fd = -1;
    return ::close(closing) == 0;
  }
};

class FdReader final : public ByteReader {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override {
    for (;;) {
      const ssize_t got = ::read(fd_, out.data(), out.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return fail(io_error(errno));
    }
  }

 private:
  int fd_;
};

// At most `size` bytes from `inner`, which must hold exactly that many: the caller has promised
// the encrypted size of that many.
class SizedReader final : public ByteReader {
 public:
  SizedReader(ByteReader& inner, std::uint64_t size) : inner_(inner), left_(size) {}
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override {
    if (left_ == 0) {
      // One byte more than promised is enough to tell the file has grown.
      std::uint8_t probe = 0;
      ZELTO_TRY(auto extra, inner_.read(std::span(&probe, 1)));
      if (extra != 0) return fail(changed());
      return std::size_t{0};
    }
    if (out.size() > left_) out = out.first(static_cast<std::size_t>(left_));
    ZELTO_TRY(auto got, inner_.read(out));
    if (got == 0) return fail(changed());
    left_ -= got;
    return got;
  }
  // Within the promise; what is past it is found by the read after.
  crypto::BytesView held() const override {
    const crypto::BytesView inner = inner_.held();
    return inner.first(static_cast<std::size_t>(std::min<std::uint64_t>(inner.size(), left_)));
  }
  void skip(std::size_t count) override {
    inner_.skip(count);
    left_ -= count;
  }

 private:
  static E2eError changed() { return E2eError::storage_failure("file changed"); }

  ByteReader& inner_;
  std::uint64_t left_;
};

// Small writes gather in a buffer that is wiped when dropped, as it holds plaintext. Large ones
// reach the file ending on a page boundary of it, what is left under a page waiting in the
// buffer and going out ahead of the next write in the same call: writes that each end inside a
// page (a segment and its tag) took the page cache twice as long, and the sync after them too.
// Each write that reaches the file is told to `written`, if given. Both jobs sync the file at
// the end, so each megabyte is handed to the disk as soon as it is written: the disk then writes
// while the rest is encrypted or decrypted, where the sync alone waited for the whole file at
// the end. Only a start: a file system that cannot start early writes it all at the sync.
class FdWriter final : public ByteWriter {
 public:
  explicit FdWriter(int fd, std::function<bool(std::uint64_t)> written = {})
      : fd_(fd), on_written_(std::move(written)) {
    buffer_.reserve(writer_buffer_bytes + page_bytes);
  }
  E2eStatus write(crypto::BytesView bytes) override {
    const std::size_t pending = buffer_.size() + bytes.size();
    if (pending < writer_buffer_bytes) {
      buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
      return {};
    }
    const auto tail = static_cast<std::size_t>((written_ + pending) % page_bytes);
    const std::size_t out = pending - tail;  // more than the tail, as pending is
    const std::size_t from_buffer = std::min(out, buffer_.size());
    ZELTO_TRY_VOID(
        write_all(crypto::BytesView(buffer_).first(from_buffer), bytes.first(out - from_buffer)));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(from_buffer));
    const crypto::BytesView rest = bytes.subspan(out - from_buffer);
    buffer_.insert(buffer_.end(), rest.begin(), rest.end());
    return {};
  }
  E2eStatus flush() override { return drain(); }

 private:
  static constexpr std::size_t page_bytes = 4096;

  E2eStatus drain() {
    auto written = write_all(buffer_, {});
    buffer_.clear();
    return written;
  }
  // `head` then `body`, in one system call where the file takes them.
  E2eStatus write_all(crypto::BytesView head, crypto::BytesView body) {
    const bool any = !head.empty() || !body.empty();
    while (!head.empty() || !body.empty()) {
      iovec parts[2] = {{const_cast<std::uint8_t*>(head.data()), head.size()},
                        {const_cast<std::uint8_t*>(body.data()), body.size()}};
      const ssize_t put = head.empty() ? ::writev(fd_, parts + 1, 1) : ::writev(fd_, parts, 2);
      if (put < 0) {
        if (errno == EINTR) continue;
        return fail(io_error(errno));
      }
      auto taken = static_cast<std::size_t>(put);
      written_ += taken;
      const std::size_t from_head = std::min(taken, head.size());
      head = head.subspan(from_head);
      body = body.subspan(taken - from_head);
    }
    if (any) start_writeback();
    if (any && on_written_ && !on_written_(written_)) {
      return fail(E2eError::storage_failure("stopped"));
    }
    return {};
  }

  // The whole megabytes written since the last call, as one range; what it fails to start is
  // written at the sync.
  void start_writeback() {
    const std::uint64_t whole = written_ / writeback_bytes * writeback_bytes;
    if (whole <= started_) return;
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(whole - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = whole;
  }

  int fd_;
  std::function<bool(std::uint64_t)> on_written_;
  std::uint64_t written_ = 0;
  std::uint64_t started_ = 0;  // the disk was asked to start on the bytes before this
  crypto::SecretBytes buffer_;
};

FileJobError file_failure(E2eError error) {
  return FileJobError{FileJobError::Failure::file, std::move(error)};
}

// Only the format's own faults are damage; a read or write that failed is the file system's.
FileJobError decrypt_failure(E2eError error) {
  const bool damaged = error.kind() == E2eError::Kind::Malformed;
  return FileJobError{damaged ? FileJobError::Failure::damaged : FileJobError::Failure::file,
                      std::move(error)};
}

int create_new(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// A version 4 UUID; none when the random source fails (it used to be asked again for ever).
std::optional<std::string> random_uuid() {
  std::uint8_t bytes[16];
  if (!base::SystemRandom::try_fill(bytes)) return std::nullopt;
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

bool sync_folder(const std::filesystem::path& folder) {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

}  // namespace

base::Result<EncryptedFileInfo, FileJobError> encrypt_file_job(const std::filesystem::path& output,
                                                               const PlaintextSource& source,
                                                               const FileKey& key,
                                                               const EncryptJobWatch& watch) {
  Fd out(create_new(output));
  if (out.fd < 0) return fail(file_failure(io_error(errno)));
  FdWriter writer(out.fd, watch.written);
  auto encrypt_from = [&](ByteReader& reader) {
    if (!watch.plaintext_size) return encrypt_file(key, reader, writer);
    SizedReader sized(reader, *watch.plaintext_size);
    return encrypt_file(key, sized, writer);
  };

  E2eResult<EncryptedFileInfo> info = fail(E2eError::storage_failure("not run"));
  if (const auto* path = std::get_if<std::filesystem::path>(&source)) {
    Fd in(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) return fail(file_failure(io_error(errno)));
    FdReader reader(in.fd);
    info = encrypt_from(reader);
  } else {
    const auto& bytes = std::get<std::shared_ptr<const crypto::SecretBytes>>(source);
    MemoryReader reader(bytes ? crypto::BytesView(*bytes) : crypto::BytesView());
    info = encrypt_from(reader);
  }
  if (!info.ok()) return fail(file_failure(std::move(info).error()));
  if (auto flushed = writer.flush(); !flushed.ok())
    return fail(file_failure(std::move(flushed).error()));
  if (::fsync(out.fd) != 0 || !out.close()) return fail(file_failure(io_error(errno)));
  return std::move(info).value();
}

// The input, the ".part" file beside the output and its writer; the ".part" file goes unless
// it was renamed over the output.
struct FileDecryptJob::Files {
  Fd in;
  Fd out;
  std::filesystem::path output;
  std::filesystem::path temporary;
  std::uint64_t read = 0;  // bytes of the input read so far
  bool kept = false;
  FdWriter writer;

  Files(int in, int out, std::filesystem::path output, std::filesystem::path temporary)
      : in(in), out(out), output(std::move(output)), temporary(std::move(temporary)), writer(out) {}
  ~Files() {
    if (!kept) ::unlink(temporary.c_str());
  }
};

namespace {

// The input's bytes up to `available`; a read of 0 there means "nothing more yet".
class AvailableReader final : public ByteReader {
 public:
  AvailableReader(int fd, std::uint64_t& read, std::uint64_t available)
      : fd_(fd), read_(read), available_(available) {}
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override {
    if (read_ >= available_) return std::size_t{0};
    if (out.size() > available_ - read_) out = out.first(available_ - read_);
    FdReader reader(fd_);
    ZELTO_TRY(auto got, reader.read(out));
    read_ += got;
    return got;
  }

 private:
  int fd_;
  std::uint64_t& read_;
  std::uint64_t available_;
};

}  // namespace

base::Result<std::unique_ptr<FileDecryptJob>, FileJobError> FileDecryptJob::start(
    const std::filesystem::path& input, const std::filesystem::path& output, const FileKey& key,
    std::uint64_t expected_size, const FileDigest& expected_sha256) {
  const std::optional<std::string> name = random_uuid();
  if (!name)
    return fail(file_failure(E2eError::storage_failure("no randomness for a temporary name")));
  const std::filesystem::path temporary = output.parent_path() / ("." + *name + ".part");
  ::unlink(temporary.c_str());
  Fd in(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return fail(file_failure(io_error(errno)));
  const int out = create_new(temporary);
  if (out < 0) return fail(file_failure(io_error(errno)));
  auto files = std::make_unique<Files>(std::exchange(in.fd, -1), out, output, temporary);
  return std::unique_ptr<FileDecryptJob>(
      new FileDecryptJob(std::move(files), key, expected_size, expected_sha256));
}

FileDecryptJob::FileDecryptJob(std::unique_ptr<Files> files, const FileKey& key,
                               std::uint64_t expected_size, const FileDigest& expected_sha256)
    : files_(std::move(files)), decryptor_(key, expected_size, expected_sha256) {}

FileDecryptJob::~FileDecryptJob() = default;

base::Result<void, FileJobError> FileDecryptJob::take(std::uint64_t available) {
  AvailableReader reader(files_->in.fd, files_->read, available);
  if (auto done = decryptor_.take(reader, files_->writer); !done.ok()) {
    return fail(decrypt_failure(std::move(done).error()));
  }
  return {};
}

base::Result<void, FileJobError> FileDecryptJob::finish() {
  FdReader reader(files_->in.fd);
  if (auto done = decryptor_.finish(reader, files_->writer); !done.ok()) {
    return fail(decrypt_failure(std::move(done).error()));
  }
  if (auto flushed = files_->writer.flush(); !flushed.ok())
    return fail(file_failure(std::move(flushed).error()));
  // The data reaches the disk before the name does, so a crash never leaves a short file under
  // the finished name.
  if (::fsync(files_->out.fd) != 0 || !files_->out.close())
    return fail(file_failure(io_error(errno)));
  if (::rename(files_->temporary.c_str(), files_->output.c_str()) != 0)
    return fail(file_failure(io_error(errno)));
  files_->kept = true;
  if (!sync_folder(files_->output.parent_path())) return fail(file_failure(io_error(errno)));
  return {};
}

base::Result<void, FileJobError> decrypt_file_job(const std::filesystem::path& input,
                                                  const std::filesystem::path& output,
                                                  const FileKey& key, std::uint64_t expected_size,
                                                  const FileDigest& expected_sha256) {
  auto job = FileDecryptJob::start(input, output, key, expected_size, expected_sha256);
  if (!job.ok()) return fail(std::move(job).error());
  return job.value()->finish();
}

}  // namespace zelto::chat_e2e
