/*
 * Downloads one encrypted file of a stored message into a temporary file and decrypts it while it
 * still arrives. Two coroutines meet in a DownloadFile: the background one writes pieces and
 * publishes the byte count through a watch, while e2e_file_receive follows the watch and hands the
 * counts to a decrypt job on the blocking pool. DownloadOutcome carries the download's result
 * across; it is filled before the watch ends, because the receiver reads it right after. The job
 * is finished only after the download succeeded and its file was closed.
 */
#include "core/e2e/file_receive.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "base/secret.hpp"
#include "chat-e2e/client/file_jobs.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/e2e/encrypted_file_written.hpp"
#include "core/e2e/history/e2e_files.hpp"
#include "core/e2e/history/file_errors.hpp"
#include "core/e2e/history/history_errors.hpp"
#include "core/e2e/history/stored_file_ref.hpp"
#include "core/runtime/task.hpp"
#include "core/runtime/watch.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/stored_content.hpp"
#include "core/transfer/file_checks.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::e2e {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view log_target = "e2e";
constexpr auto first_wait = std::chrono::milliseconds(250);
constexpr auto last_wait = std::chrono::seconds(4);

core::CoreError code(std::string_view text) { return core::err_from_code(text); }

core::CoreError io_failure(int error) {
  return e2e_file_read_error(std::error_code(error, std::generic_category()));
}

// The ".down" file the body streams into, refused as soon as it outgrows the expected length,
// and how much of it is written, for the decryption that reads it meanwhile. The sink's calls
// come on the HTTP client's strand; the verdict is read once the request ended.
class DownloadFile {
 public:
  DownloadFile(int fd, std::uint64_t expected) : fd_(fd), expected_(expected) {}
  ~DownloadFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  static core::HttpAnswerSink sink(const std::shared_ptr<DownloadFile>& self) {
    core::HttpAnswerSink sink;
    sink.head = [self](const core::HttpResponse& head) { return self->on_head(head); };
    sink.piece = [self](std::string_view piece) { return self->on_piece(piece); };
    return sink;
  }

  // The failure the file itself found, if any.
  std::optional<core::CoreError> verdict() {
    const std::lock_guard lock(mutex_);
    return verdict_;
  }

  const core::Watch<EncryptedFileWritten>& written() const { return written_watch_; }

  // Ends the body at its next piece: the decryption has already failed.
  void stop() {
    const std::lock_guard lock(mutex_);
    // No verdict is left, so the caller has to report its own decryption failure before looking at
    // the download's answer.
    stopped_ = true;
  }

  // Tells the reader that nothing more comes; after finish() or a failed download.
  void end() {
    written_watch_.modify([](EncryptedFileWritten& written) { written.ended = true; });
  }

  // Closes the file; a disk failure ends as "e2e.file". Not synced: it is read back at once
  // and removed, and each of its bytes is checked as it is decrypted, so a sync would make
  // nothing safer and only hold up the receive.
  core::CoreResult<void> finish() {
    const std::lock_guard lock(mutex_);
    // Given up before the result of close() is known, so the destructor does not close the same
    // number again.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return core::fail(io_failure(errno));
    return {};
  }

 private:
  bool on_head(const core::HttpResponse& head) {
    const auto length = head.header("content-length");
    // A missing or non-numeric length is let through, since on_piece() still stops a body that
    // grows too long.
    if (!length) return true;
    std::uint64_t stated = 0;
    for (char c : *length) {
      if (c < '0' || c > '9') return true;
      stated = stated * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (stated == expected_) return true;
    const std::lock_guard lock(mutex_);
    verdict_ = code(core::codes::e2e_file_damaged);
    return false;
  }

  bool on_piece(std::string_view piece) {
    const std::lock_guard lock(mutex_);
    if (stopped_) return false;
    // Counted before the write, so a piece that goes too far never reaches the disk: with 1000
    // expected and 900 counted, a piece of 200 gives 1100 and is refused whole.
    written_ += piece.size();
    if (written_ > expected_) {
      verdict_ = code(core::codes::e2e_file_damaged);
      return false;
    }
    // write() may take only part of a piece, so the rest is offered again. A return of 0 sets no
    // errno and is reported as EIO.
    while (!piece.empty()) {
      const ssize_t wrote = ::write(fd_, piece.data(), piece.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        verdict_ = io_failure(wrote < 0 ? errno : EIO);
        return false;
      }
      piece.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // Told after the write, so the reader does not hear of bytes that are not in the file yet.
    // Small pieces are gathered into steps; the last bytes may be less than a step and are told
    // once the expected length is reached.
    if (written_ - told_ >= encrypted_file_written_step || written_ == expected_) {
      told_ = written_;
      written_watch_.set({written_, false});
    }
    return true;
  }

  // Guards the descriptor, the counts, the stop mark and the verdict between the HTTP strand and
  // the receiving coroutine.
  std::mutex mutex_;
  int fd_;
  const std::uint64_t expected_;
  std::uint64_t written_ = 0;
  std::uint64_t told_ = 0;
  bool stopped_ = false;
  std::optional<core::CoreError> verdict_;
  core::Watch<EncryptedFileWritten> written_watch_;
};

core::Uuid random_uuid(base::RandomSource& random) {
  core::Uuid::Bytes bytes{};
  random.fill(bytes);
  return core::Uuid::v4_from_random(bytes);
}

struct StoredAccount {
  core::Uuid user;
  base::SecretBytes key;
};

std::optional<StoredAccount> open_account_of(const E2eEngine& engine) {
  return engine.open_account.with(
      [](const std::optional<OpenAccountKey>& account) -> std::optional<StoredAccount> {
        if (!account) return std::nullopt;
        return StoredAccount{account->user, base::SecretBytes(account->key.view())};
      });
}

// Reads the local store, so it is run on the blocking pool. Unreadable content counts as not
// found, as does an index past the end: with two files, index 2 is refused.
core::CoreResult<core::StoredFile> stored_file_of(E2eEngine& engine, const StoredAccount& account,
                                                  const core::Uuid& message_id, std::size_t index) {
  core::LocalStore store = engine.local_store();
  auto row = core::store_get_message(store, account.user, account.key.view(), message_id);
  if (!row) return core::fail(e2e_local_db_error(row.error()));
  if (!*row || !(*row)->body) return core::fail(code(core::codes::e2e_not_found));
  auto content = core::content_read(*(*row)->body);
  if (!content || index >= content->files.size()) {
    return core::fail(code(core::codes::e2e_not_found));
  }
  return std::move(content->files[index]);
}

// GET of the upload, waiting on the engine's clock while the server says it is not ready.
boost::asio::awaitable<core::CoreResult<core::HttpResponse>> download(
    E2eEngine& engine, std::string_view token, const core::Uuid& upload,
    const std::shared_ptr<DownloadFile>& file) {
  const core::TransferClient& transfer = engine.session().api().transfer;
  core::Clock::duration wait = first_wait;
  for (;;) {
    auto fetching = core::transfer_download(transfer, token, upload, DownloadFile::sink(file));
    core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
    // A refusing sink cuts the request off, so the file's verdict is the real cause and comes
    // before whatever the request answered.
    if (auto found = file->verdict()) co_return core::fail(std::move(*found));
    // The waits are 250, 500, 1000, 2000 and 4000 ms; then `wait` is 8000 and the sixth answer is
    // returned as it is, after 7.75 s of waiting.
    if (answer || core::err_code(answer.error()) != core::codes::file_not_ready ||
        wait > last_wait) {
      co_return answer;
    }
    co_await engine.clock().sleep_for(wait);
    wait *= 2;
  }
}

// What the download in the background ended with, set before its file's watch ends.
struct DownloadOutcome {
  std::optional<core::CoreResult<core::HttpResponse>> answer;
  std::optional<core::CoreResult<void>> closed;
};

// Holds its arguments by value or shared pointer, since it runs as a task of its own; the token is
// a string here because the caller's view need not last.
boost::asio::awaitable<void> download_in_background(std::shared_ptr<E2eEngine> engine,
                                                    std::string token, core::Uuid upload,
                                                    std::shared_ptr<DownloadFile> file,
                                                    std::shared_ptr<DownloadOutcome> outcome) {
  // Ends the watch however this ends, a runtime that stopped included.
  struct EndWhenDone {
    DownloadFile& file;
    ~EndWhenDone() { file.end(); }
  } end{*file};
  auto fetching = download(*engine, token, upload, file);
  outcome->answer.emplace(co_await std::move(fetching));
  // The file is closed before `end` announces the finish, so a reader that sees `ended` finds both
  // results in place.
  if (*outcome->answer) outcome->closed.emplace(file->finish());
}

// Until the download in the background has ended.
boost::asio::awaitable<void> download_ended(const DownloadFile& file) {
  core::WatchReceiver<EncryptedFileWritten> receiver = file.written().subscribe();
  // The current value is looked at before waiting, so an end that came before the subscription is
  // not missed.
  while (!receiver.borrow_and_mark_seen()->ended) {
    if (!co_await receiver.changed()) co_return;
  }
}

core::CoreError decrypt_error(const chat_e2e::FileJobError& failed) {
  if (failed.failure == chat_e2e::FileJobError::Failure::damaged) {
    return code(core::codes::e2e_file_damaged);
  }
  core::log::warn(log_target, "e2e file", {{"error", failed.error.text()}});
  return code(core::codes::e2e_file);
}

}  // namespace

// The token's characters must stay valid until they are copied for the background download, which
// comes after waits on the blocking pool.
boost::asio::awaitable<core::CoreResult<fs::path>> e2e_file_receive(
    std::shared_ptr<E2eEngine> engine, std::string_view token, core::UploadLimits limits,
    core::Uuid message_id, std::size_t file_index) {
  std::optional<StoredAccount> account = open_account_of(*engine);
  if (!account) co_return core::fail(core::CoreError::wrong_state());
  const core::AccountSession& session = engine->session();

  std::optional<core::CoreResult<core::StoredFile>> found;
  auto reading = [&] { found.emplace(stored_file_of(*engine, *account, message_id, file_index)); };
  co_await session.run_blocking(std::move(reading));
  // The key is not needed past the lookup, so it is not held during the download.
  account->key = base::SecretBytes();
  if (!*found) co_return core::fail(std::move(*found).error());
  const core::StoredFile& stored = found->value();

  // Checked before the existing copy, so a type blocked since then is refused even when the file
  // was already decrypted.
  if (core::file_ext_in_list(limits.blocked_extensions, stored.name)) {
    co_return core::fail(core::CoreError::api_local(core::codes::file_type_blocked));
  }
  auto copy = e2e_files_path(engine->account_root(), account->user, stored.name, stored.upload);
  if (!copy) co_return core::fail(std::move(copy).error());
  std::error_code missing;
  // An error from exists() reads as no copy and leads to a fresh download.
  if (fs::exists(*copy, missing)) co_return std::move(*copy);

  const std::optional<chat_e2e::FileRef> ref = stored_file_to_ref(stored);
  if (!ref) co_return core::fail(code(core::codes::e2e_local));
  // Length of the encrypted upload, not of the plain file; both the stated length and the body are
  // held to it.
  const std::uint64_t expected = chat_e2e::encrypted_file_size(stored.size);

  const fs::path folder = copy->parent_path();
  if (folder.empty()) {
    core::log::warn(log_target, "e2e file", {{"error", "no folder"}});
    co_return core::fail(code(core::codes::e2e_file));
  }
  const fs::path down = folder / (random_uuid(session.random()).to_string() + ".down");
  // O_EXCL fails on a name already taken instead of writing into another receive's file; 0600
  // keeps the file to this user.
  const int fd = ::open(down.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) co_return core::fail(io_failure(errno));
  struct DownloadRemoval {
    fs::path path;
    // Runs on every way out below. The job and the background task are declared later and so are
    // destroyed first.
    ~DownloadRemoval() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } removal{down};
  auto file = std::make_shared<DownloadFile>(fd, expected);

  using Job = std::unique_ptr<chat_e2e::FileDecryptJob>;
  std::optional<base::Result<Job, chat_e2e::FileJobError>> started;
  auto starting = [&] {
    started.emplace(chat_e2e::FileDecryptJob::start(down, *copy, ref->key, ref->size, ref->sha256));
  };
  co_await session.run_blocking(std::move(starting));
  if (!started || !started->ok()) {
    if (started) co_return core::fail(decrypt_error(started->error()));
    co_return core::fail(code(core::codes::e2e_file));
  }
  Job job = std::move(*started).value();

  // The download writes the ".down" file in the background while the segments it holds are
  // decrypted here, each step on the blocking pool.
  // Aborted if this leaves early (cancelled), like the download it replaces.
  auto outcome = std::make_shared<DownloadOutcome>();
  core::ScopedTask<void> downloading(core::spawn_on(
      session.executor(),
      download_in_background(engine, std::string(token), stored.upload, file, outcome)));
  std::optional<core::CoreError> failed;
  core::WatchReceiver<EncryptedFileWritten> receiver = file->written().subscribe();
  // `taken` is a running total, not an increment. If the watch goes from 300 to 600 to 900 while
  // take(300) runs, the next pass sees 900 and calls take(900) once.
  for (std::uint64_t taken = 0;;) {
    const std::shared_ptr<const EncryptedFileWritten> now = receiver.borrow_and_mark_seen();
    // Bytes told since the last step may still be untaken; they are left to job->finish().
    if (now->ended) break;
    if (now->bytes > taken) {
      taken = now->bytes;
      std::optional<base::Result<void, chat_e2e::FileJobError>> stepped;
      auto step = [&] { stepped.emplace(job->take(taken)); };
      co_await session.run_blocking(std::move(step));
      if (stepped && stepped->ok()) continue;
      failed = stepped ? decrypt_error(stepped->error()) : code(core::codes::e2e_file);
      file->stop();
      break;
    }
    if (!co_await receiver.changed()) break;
  }
  // Nothing writes the ".down" file once this returns.
  auto ending = download_ended(*file);
  co_await std::move(ending);
  // The decryption failure goes first, because stop() cuts the download short as well and that
  // error would hide the cause.
  if (failed) co_return core::fail(std::move(*failed));
  if (!outcome->answer) co_return core::fail(code(core::codes::e2e_file));
  if (!*outcome->answer) co_return core::fail(std::move(*outcome->answer).error());
  if (!outcome->closed) co_return core::fail(code(core::codes::e2e_file));
  if (!*outcome->closed) co_return core::fail(std::move(*outcome->closed).error());

  std::optional<base::Result<void, chat_e2e::FileJobError>> opened;
  auto decrypt = [&] { opened.emplace(job->finish()); };
  co_await session.run_blocking(std::move(decrypt));
  if (!opened) {
    core::log::warn(log_target, "e2e file", {{"error", "the decryption did not run"}});
    co_return core::fail(code(core::codes::e2e_file));
  }
  if (!opened->ok()) co_return core::fail(decrypt_error(opened->error()));
  co_return std::move(*copy);
}

}  // namespace zelto::e2e
