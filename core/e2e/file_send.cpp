#include "core/e2e/file_send.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "base/secret.hpp"
#include "chat-e2e/client/file_jobs.hpp"
#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/e2e/file_upload.hpp"
#include "core/e2e/history/e2e_files.hpp"
#include "core/e2e/history/file_errors.hpp"
#include "core/e2e/message_post.hpp"
#include "core/e2e/payload_send.hpp"
#include "core/runtime/watch.hpp"
#include "core/store/account_paths.hpp"
#include "core/transfer/file_checks.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::e2e {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view log_target = "e2e";
constexpr std::size_t max_files = 10;

// The plain copy of a sent file, written while the file goes up, under a temporary name in the
// private folder until its message is posted; removed unless it was put in place.
struct KeptCopy {
  explicit KeptCopy(fs::path temporary) : temporary(std::move(temporary)) {}
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;
  ~KeptCopy() {
    std::error_code ignored;
    if (!placed) fs::remove(temporary, ignored);
  }

  const fs::path temporary;
  std::optional<core::CoreResult<void>> written;  // none when the send stopped first
  bool placed = false;
};

struct UploadedFile {
  chat_e2e::FileRef ref;
  core::Url upload_url;
  std::shared_ptr<KeptCopy> kept;
};

std::vector<core::Url> addresses_of(const std::vector<UploadedFile>& uploaded) {
  std::vector<core::Url> urls;
  for (const UploadedFile& file : uploaded) urls.push_back(file.upload_url);
  return urls;
}

core::CoreError file_failure(std::string_view what) {
  core::log::warn(log_target, "e2e file", {{"error", std::string(what)}});
  return core::err_from_code(core::codes::e2e_file);
}

std::optional<core::Uuid> open_user(const E2eEngine& engine) {
  return engine.open_account.with([](const std::optional<OpenAccountKey>& account) {
    return account ? std::optional<core::Uuid>(account->user) : std::nullopt;
  });
}

// The folder of the temporary and the decrypted files, kept to this user.
core::CoreResult<fs::path> files_folder(const fs::path& root, const core::Uuid& user) {
  const fs::path folder = core::e2e_files_dir(root, user);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return core::fail(core::CoreError::storage(error.message()));
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return folder;
}

// The file's size once it passes the limits.
core::CoreResult<std::uint64_t> check_file(const core::UploadLimits& limits,
                                           const OutgoingFile& file) {
  core::CoreResult<std::uint64_t> size = core::transfer_stat_file(file.source);
  if (!size) return core::fail(std::move(size).error());
  if (auto refused = core::file_check_limits(limits, file.name, *size, file.voice)) {
    return core::fail(core::CoreError::api_local(core::file_refusal_code(*refused)));
  }
  if (file.voice) {
    const std::uint64_t duration = file.duration_ms.value_or(0);
    if (duration < limits.min_voice_ms || duration > limits.max_voice_ms) {
      return core::fail(core::CoreError::api_local(core::codes::voice_duration_invalid));
    }
  }
  return size;
}

chat_e2e::PlaintextSource plaintext_of(const core::StagedSource& source) {
  if (const auto* path = std::get_if<fs::path>(&source)) return *path;
  const core::StagedBytes& bytes = std::get<core::StagedBytes>(source);
  return std::make_shared<const crypto::SecretBytes>(bytes->begin(), bytes->end());
}

core::Uuid random_uuid(base::RandomSource& random) {
  core::Uuid::Bytes bytes{};
  random.fill(bytes);
  return core::Uuid::v4_from_random(bytes);
}

// The encryption of one file into its temporary file, on the blocking pool, while its upload
// sends what is already written; then its kept copy. Held by the sender and by the job alike:
// whichever lets go last wipes the key and removes the file, so neither happens while the job
// still writes it.
struct BackgroundEncryption {
  chat_e2e::FileKey key{};
  fs::path temporary;
  chat_e2e::PlaintextSource source;
  core::StagedSource staged;
  std::shared_ptr<KeptCopy> kept;
  std::uint64_t plaintext_size = 0;
  std::uint64_t encrypted_size = 0;
  core::Watch<EncryptedFileWritten> written;
  std::atomic<bool> stop{false};
  // Set before `written` ends; none if the job did not run.
  std::optional<base::Result<chat_e2e::EncryptedFileInfo, chat_e2e::FileJobError>> result;

  BackgroundEncryption() = default;
  BackgroundEncryption(const BackgroundEncryption&) = delete;
  BackgroundEncryption& operator=(const BackgroundEncryption&) = delete;
  ~BackgroundEncryption() {
    base::wipe(key.data(), key.size());
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
};

boost::asio::awaitable<void> encrypt_in_background(std::shared_ptr<E2eEngine> engine,
                                                   std::shared_ptr<BackgroundEncryption> run) {
  // Ends the watch however this ends, a job that threw or a runtime that stopped included.
  struct EndWhenDone {
    BackgroundEncryption& run;
    ~EndWhenDone() {
      run.written.modify([](EncryptedFileWritten& written) { written.ended = true; });
    }
  } end{*run};
  std::uint64_t told = 0;
  auto job = [run, &told] {
    chat_e2e::EncryptJobWatch watch;
    watch.plaintext_size = run->plaintext_size;
    watch.written = [&run = *run, &told](std::uint64_t bytes) {
      if (bytes - told >= encrypted_file_written_step || bytes == run.encrypted_size) {
        told = bytes;
        run.written.set({bytes, false});
      }
      return !run.stop.load();
    };
    run->result.emplace(chat_e2e::encrypt_file_job(run->temporary, run->source, run->key, watch));
  };
  co_await engine->session().run_blocking(std::move(job));
  // The copy goes after the encryption, not beside it, so that the chunk loop's reads find a
  // worker of the pool free.
  if (run->result && run->result->ok() && !run->stop) {
    auto copy = [run] {
      run->kept->written.emplace(core::transfer_write_copy(run->staged, run->kept->temporary));
    };
    co_await engine->session().run_blocking(std::move(copy));
  }
}

// Until the background encryption and its copy have ended; then its temporary file goes, before
// the sender answers.
boost::asio::awaitable<void> encryption_ended(const BackgroundEncryption& run) {
  core::WatchReceiver<EncryptedFileWritten> receiver = run.written.subscribe();
  while (!receiver.borrow_and_mark_seen()->ended) {
    if (!co_await receiver.changed()) break;
  }
  std::error_code ignored;
  fs::remove(run.temporary, ignored);
}

// The encryption's failure, if it failed.
std::optional<core::CoreError> encryption_failure(const BackgroundEncryption& run) {
  if (!run.result) return file_failure("the encryption did not run");
  if (!run.result->ok()) return file_failure(run.result->error().error.text());
  if (run.result->value().encrypted_size != run.encrypted_size) {
    return file_failure("the encrypted size changed");
  }
  return std::nullopt;
}

// Encrypts and uploads one file, the upload reading the temporary file while the encryption
// still writes it; the encryption has ended and the temporary file is gone whatever happens.
boost::asio::awaitable<core::CoreResult<UploadedFile>> send_one(std::shared_ptr<E2eEngine> engine,
                                                                std::string_view token,
                                                                const OutgoingFile& file,
                                                                std::uint64_t size,
                                                                const core::Uuid& user) {
  const core::AccountSession& session = engine->session();
  const core::TransferClient& transfer = session.api().transfer;
  auto folder = files_folder(engine->account_root(), user);
  if (!folder) co_return core::fail(file_failure(folder.error().message()));

  auto run = std::make_shared<BackgroundEncryption>();
  session.random().fill(run->key);
  run->temporary = *folder / (random_uuid(session.random()).to_string() + ".up");
  run->source = plaintext_of(file.source);
  run->staged = file.source;
  run->kept =
      std::make_shared<KeptCopy>(*folder / (random_uuid(session.random()).to_string() + ".keep"));
  run->plaintext_size = size;
  run->encrypted_size = chat_e2e::encrypted_file_size(size);
  // A sender that leaves early does not let the job write on for nothing.
  struct StopOnLeaving {
    BackgroundEncryption& run;
    ~StopOnLeaving() { run.stop = true; }
  } stop{*run};
  boost::asio::co_spawn(session.executor(), encrypt_in_background(engine, run),
                        boost::asio::detached);

  core::NewUpload upload;
  upload.name = "encrypted";
  upload.content_type = "application/octet-stream";
  upload.size = run->encrypted_size;
  upload.voice = file.voice;
  upload.encrypted = true;
  auto creating = core::transfer_create_upload(transfer, token, std::move(upload));
  core::TransferResult<core::CreatedUpload> created = co_await std::move(creating);
  if (!created) {
    run->stop = true;
    auto ending = encryption_ended(*run);
    co_await std::move(ending);
    co_return core::fail(e2e_file_upload_error(std::move(created).error()));
  }

  auto sending = e2e_upload_chunks(session, engine->clock(), token, created->upload_url,
                                   run->temporary, run->encrypted_size, &run->written);
  core::TransferResult<void> sent = co_await std::move(sending);
  // Read before the job is stopped: an encryption that had ended by then, and failed, is what
  // made the chunk loop fail.
  const bool ended_first = run->written.get().ended;
  if (!sent) run->stop = true;
  auto ending = encryption_ended(*run);
  co_await std::move(ending);
  std::optional<core::CoreError> failed = encryption_failure(*run);
  if (!sent || failed) {
    auto deleting = core::transfer_delete(transfer, created->upload_url, token);
    co_await std::move(deleting);
    if (failed && (sent || ended_first)) co_return core::fail(std::move(*failed));
    co_return core::fail(e2e_file_upload_error(std::move(sent).error()));
  }

  const chat_e2e::EncryptedFileInfo& info = run->result->value();
  UploadedFile done{{}, created->upload_url, run->kept};
  done.ref.upload = created->attachment_id.bytes();
  done.ref.key = run->key;
  done.ref.size = info.size;
  done.ref.sha256 = info.sha256;
  done.ref.name = file.name;
  done.ref.mime = file.mime;
  done.ref.duration_ms = file.duration_ms;
  co_return std::move(done);
}

// Plain copies of the sent files, so this device opens them without downloading them again: each
// written while its file went up, put in place now that the message is posted.
boost::asio::awaitable<void> keep_copies(E2eEngine& engine, const EncryptedFilesMessage& message,
                                         const std::vector<UploadedFile>& uploaded) {
  const std::optional<core::Uuid> user = open_user(engine);
  if (!user) co_return;
  for (std::size_t i = 0; i < uploaded.size(); ++i) {
    const core::Uuid upload = core::Uuid::from_bytes(uploaded[i].ref.upload);
    auto path = e2e_files_path(engine.account_root(), *user, message.files[i].name, upload);
    if (!path) co_return;
    KeptCopy& kept = *uploaded[i].kept;
    std::optional<core::CoreResult<void>> placed;
    auto place = [&] {
      if (!kept.written) {
        placed.emplace(core::fail(core::CoreError::storage("the kept copy was not written")));
      } else if (!*kept.written) {
        placed.emplace(*kept.written);
      } else if (std::rename(kept.temporary.c_str(), path->c_str()) != 0) {
        placed.emplace(core::fail(core::CoreError::storage("could not rename a kept copy")));
      } else {
        kept.placed = true;
        placed.emplace();
      }
    };
    co_await engine.session().run_blocking(std::move(place));
    if (!*placed) {
      core::log::info(log_target, "a sent file was not kept; it downloads when opened",
                      {{"error", std::string(placed->error().message())}});
    }
  }
}

}  // namespace

boost::asio::awaitable<core::CoreResult<core::Uuid>> e2e_file_send(
    std::shared_ptr<E2eEngine> engine, std::string_view token, core::UploadLimits limits,
    const EncryptedFilesMessage& message, std::shared_ptr<std::atomic<bool>> cancel) {
  auto looking = e2e_message_is_journaled(*engine, message.client_msg_id);
  core::CoreResult<bool> journaled = co_await std::move(looking);
  if (!journaled) co_return core::fail(std::move(journaled).error());
  if (*journaled) {
    auto posting = e2e_send_payload(*engine, std::nullopt, message.conversation_id,
                                    message.client_msg_id, token);
    co_return co_await std::move(posting);
  }

  const auto& files = message.files;
  if (files.empty() || files.size() > max_files) {
    co_return core::fail(core::err_from_code(core::codes::e2e_not_allowed));
  }
  if (files.size() > 1) {
    for (const OutgoingFile& file : files) {
      if (file.voice) co_return core::fail(core::err_from_code(core::codes::e2e_not_allowed));
    }
  }
  std::vector<std::uint64_t> sizes;
  for (const OutgoingFile& file : files) {
    std::optional<core::CoreResult<std::uint64_t>> checked;
    auto check = [&] { checked.emplace(check_file(limits, file)); };
    co_await engine->session().run_blocking(std::move(check));
    if (!*checked) co_return core::fail(std::move(*checked).error());
    sizes.push_back(checked->value());
  }

  const std::optional<core::Uuid> user = open_user(*engine);
  if (!user) co_return core::fail(core::CoreError::wrong_state());
  if (auto folder = files_folder(engine->account_root(), *user); !folder) {
    co_return core::fail(std::move(folder).error());
  }

  const core::TransferClient& transfer = engine->session().api().transfer;
  std::vector<UploadedFile> uploaded;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (cancel && cancel->load()) {
      auto cancelling = e2e_cancel_unused_uploads(transfer, token, addresses_of(uploaded));
      co_await std::move(cancelling);
      co_return core::fail(core::err_from_code(core::codes::e2e_cancelled));
    }
    auto sending = send_one(engine, token, files[i], sizes[i], *user);
    core::CoreResult<UploadedFile> sent = co_await std::move(sending);
    if (!sent) {
      auto cancelling = e2e_cancel_unused_uploads(transfer, token, addresses_of(uploaded));
      co_await std::move(cancelling);
      co_return core::fail(std::move(sent).error());
    }
    uploaded.push_back(std::move(sent).value());
  }
  if (cancel && cancel->load()) {
    auto cancelling = e2e_cancel_unused_uploads(transfer, token, addresses_of(uploaded));
    co_await std::move(cancelling);
    co_return core::fail(core::err_from_code(core::codes::e2e_cancelled));
  }

  chat_e2e::FilesBody body;
  for (const UploadedFile& file : uploaded) body.files.push_back(file.ref);
  body.caption = message.caption;
  if (message.reply_to) body.reply = message.reply_to->bytes();
  body.voice = files.size() == 1 && files.front().voice;
  auto posting = e2e_send_payload(*engine, chat_e2e::Body{std::move(body)}, message.conversation_id,
                                  message.client_msg_id, token);
  core::CoreResult<core::Uuid> posted = co_await std::move(posting);
  if (posted) {
    auto keeping = keep_copies(*engine, message, uploaded);
    co_await std::move(keeping);
    co_return posted;
  }

  // A journaled message refers to these uploads and is posted again with them.
  auto asking = e2e_message_is_journaled(*engine, message.client_msg_id);
  core::CoreResult<bool> kept = co_await std::move(asking);
  if (kept && !*kept) {
    auto cancelling = e2e_cancel_unused_uploads(transfer, token, addresses_of(uploaded));
    co_await std::move(cancelling);
  }
  co_return posted;
}

}  // namespace zelto::e2e
