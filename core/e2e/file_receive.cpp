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
#include "core/e2e/history/e2e_files.hpp"
#include "core/e2e/history/file_errors.hpp"
#include "core/e2e/history/history_errors.hpp"
#include "core/e2e/history/stored_file_ref.hpp"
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

// The ".down" file the body streams into, refused as soon as it outgrows the expected length.
// The sink's calls come on the HTTP client's strand; the verdict is read once the request ended.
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

  // Closes the file; a disk failure ends as "e2e.file". Not synced: it is read back at once
  // and removed, and each of its bytes is checked as it is decrypted, so a sync would make
  // nothing safer and only hold up the receive.
  core::CoreResult<void> finish() {
    const std::lock_guard lock(mutex_);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return core::fail(io_failure(errno));
    return {};
  }

 private:
  bool on_head(const core::HttpResponse& head) {
    const auto length = head.header("content-length");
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
    written_ += piece.size();
    if (written_ > expected_) {
      verdict_ = code(core::codes::e2e_file_damaged);
      return false;
    }
    while (!piece.empty()) {
      const ssize_t wrote = ::write(fd_, piece.data(), piece.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        verdict_ = io_failure(wrote < 0 ? errno : EIO);
        return false;
      }
      piece.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
  }

  std::mutex mutex_;
  int fd_;
  const std::uint64_t expected_;
  std::uint64_t written_ = 0;
  std::optional<core::CoreError> verdict_;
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
    if (auto found = file->verdict()) co_return core::fail(std::move(*found));
    if (answer || core::err_code(answer.error()) != core::codes::file_not_ready ||
        wait > last_wait) {
      co_return answer;
    }
    co_await engine.clock().sleep_for(wait);
    wait *= 2;
  }
}

}  // namespace

boost::asio::awaitable<core::CoreResult<fs::path>> e2e_file_receive(
    std::shared_ptr<E2eEngine> engine, std::string_view token, core::UploadLimits limits,
    core::Uuid message_id, std::size_t file_index) {
  std::optional<StoredAccount> account = open_account_of(*engine);
  if (!account) co_return core::fail(core::CoreError::wrong_state());
  const core::AccountSession& session = engine->session();

  std::optional<core::CoreResult<core::StoredFile>> found;
  auto reading = [&] { found.emplace(stored_file_of(*engine, *account, message_id, file_index)); };
  co_await session.run_blocking(std::move(reading));
  account->key = base::SecretBytes();
  if (!*found) co_return core::fail(std::move(*found).error());
  const core::StoredFile& stored = found->value();

  if (core::file_ext_in_list(limits.blocked_extensions, stored.name)) {
    co_return core::fail(core::CoreError::api_local(core::codes::file_type_blocked));
  }
  auto copy = e2e_files_path(engine->account_root(), account->user, stored.name, stored.upload);
  if (!copy) co_return core::fail(std::move(copy).error());
  std::error_code missing;
  if (fs::exists(*copy, missing)) co_return std::move(*copy);

  const std::optional<chat_e2e::FileRef> ref = stored_file_to_ref(stored);
  if (!ref) co_return core::fail(code(core::codes::e2e_local));
  const std::uint64_t expected = chat_e2e::encrypted_file_size(stored.size);

  const fs::path folder = copy->parent_path();
  if (folder.empty()) {
    core::log::warn(log_target, "e2e file", {{"error", "no folder"}});
    co_return core::fail(code(core::codes::e2e_file));
  }
  const fs::path down = folder / (random_uuid(session.random()).to_string() + ".down");
  const int fd = ::open(down.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) co_return core::fail(io_failure(errno));
  struct DownloadRemoval {
    fs::path path;
    ~DownloadRemoval() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } removal{down};
  auto file = std::make_shared<DownloadFile>(fd, expected);

  auto fetching = download(*engine, token, stored.upload, file);
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  if (!answer) co_return core::fail(std::move(answer).error());
  if (auto flushed = file->finish(); !flushed) co_return core::fail(std::move(flushed).error());

  std::optional<base::Result<void, chat_e2e::FileJobError>> opened;
  auto decrypt = [&] {
    opened.emplace(chat_e2e::decrypt_file_job(down, *copy, ref->key, ref->size, ref->sha256));
  };
  co_await session.run_blocking(std::move(decrypt));
  if (!opened) {
    core::log::warn(log_target, "e2e file", {{"error", "the decryption did not run"}});
    co_return core::fail(code(core::codes::e2e_file));
  }
  if (!opened->ok()) {
    const chat_e2e::FileJobError& failed = opened->error();
    if (failed.failure == chat_e2e::FileJobError::Failure::damaged) {
      co_return core::fail(code(core::codes::e2e_file_damaged));
    }
    core::log::warn(log_target, "e2e file", {{"error", failed.error.text()}});
    co_return core::fail(code(core::codes::e2e_file));
  }
  co_return std::move(*copy);
}

}  // namespace zelto::e2e
