/*
 * Uploads a message's files in order, with three layers of control. files_upload_loop walks the
 * uploads record and copies out what one file needs; upload_file repeats attempts and decides what
 * each failure means; FileUpload::attempt creates or resumes the upload and sends chunks. The chat
 * state is only touched in short locked steps between requests, so the record or the entry can
 * vanish at any await and is looked up again each time. Created uploads and done marks are written
 * back to the record as they happen, which is what lets a later run resume.
 */
#include "core/chat/files/upload_loop.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/base/transient_error.hpp"
#include "core/chat/client/client_event.hpp"
#include "core/session/account_session.hpp"
#include "core/session/session_end.hpp"
#include "core/transfer/progress_throttle.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
using core::CreatedUpload;
using core::TransferError;

// The third passing failure of a file ends the run with UploadWait, so there are at most two retry
// pauses.
constexpr int max_attempts = 3;
// Three conflicts are answered by asking for the offset again; the fourth fails the file.
constexpr int max_conflict_retries = 3;

// What one file of the message brings into its attempts.
struct FileStart {
  core::CheckedFile file;
  std::optional<CreatedUpload> created;
  Uuid conversation_id;
  std::uint64_t before = 0;  // the sizes of the files before it
};

// A file's attempt ends in success, with the record gone, or with the failure of a request.
struct AttemptOk {};
struct RecordGone {};
using AttemptEnd = std::variant<AttemptOk, RecordGone, TransferError>;

// Carried across the attempts of one file within one run. An empty known_offset means that the
// server must be asked before anything is sent. The two counters are not reset by progress, so
// they limit the whole file and not a single chunk.
struct FileState {
  std::optional<CreatedUpload> created;
  std::optional<std::uint64_t> known_offset;
  int attempts = 0;
  int conflicts = 0;
  bool recreated = false;
};

core::NewUpload new_upload_of(const core::CheckedFile& file) {
  core::NewUpload upload;
  upload.name = file.name;
  upload.content_type = file.content_type;
  if (file.kind == core::UploadKind::voice && file.duration_ms) {
    upload.duration_ms = static_cast<std::int32_t>(*file.duration_ms);
  }
  upload.size = file.size;
  upload.voice = file.kind == core::UploadKind::voice;
  upload.encrypted = file.encrypted;
  return upload;
}

// Reports the bytes of one PATCH as its pieces go out: the first and the last piece always,
// others at most every 100 ms.
core::PieceObserver progress_of(CoreClient& client, const Uuid& client_msg_id,
                                const FileStart& start, std::uint64_t chunk_offset) {
  // Shared, so that copies of the observer still throttle against the same state.
  auto throttle = std::make_shared<core::ProgressThrottle>(client.session().clock());
  // Progress is counted over the whole message. With 10,000,000 bytes in earlier files, a chunk at
  // 8,388,608 and a piece ending at 65,536, it reports 18,454,144. The client is held by reference
  // and must outlive the request.
  return [&client, client_msg_id, chat = start.conversation_id, base = start.before + chunk_offset,
          throttle](std::size_t piece_end, bool last) {
    if (!throttle->due(last)) return;
    client.sink().notify_on_client_event(
        events::UploadProgress{chat, client_msg_id, base + piece_end});
  };
}

// One file's upload during one run. It holds a view of the token and references to the client and
// its transfer client, so all of these must outlive it.
class FileUpload {
 public:
  FileUpload(CoreClient& client, Uuid client_msg_id, std::size_t index, FileStart start,
             std::string_view token)
      : client_(client),
        id_(client_msg_id),
        index_(index),
        start_(std::move(start)),
        token_(token),
        transfer_(client.session().api().transfer) {
    // An upload created by an earlier run is taken over here. Its offset stays unknown, which
    // makes the first attempt ask the server for it.
    state_.created = start_.created;
  }

  FileState& state() { return state_; }

  asio::awaitable<AttemptEnd> attempt() {
    const core::CheckedFile& file = start_.file;
    if (!state_.created) {
      auto creating = core::transfer_create_upload(transfer_, token_, new_upload_of(file));
      auto created = co_await std::move(creating);
      if (!created) co_return std::move(created).error();
      // Recorded before the first byte goes out, so that a later run resumes this upload instead
      // of creating a second one.
      const bool kept = client_.chat().with([&](ChatState& s) {
        MessageUploads* record = s.outbox.uploads_of(id_);
        if (record == nullptr || index_ >= record->uploads.size()) return false;
        record->uploads[index_].created = *created;
        return true;
      });
      // The record was dropped while the request was under way, so no one else knows this upload.
      // It is deleted here, and the result of that is ignored because the message is gone either
      // way.
      if (!kept) {
        auto deleting = core::transfer_delete(transfer_, created->upload_url, token_);
        (void)co_await std::move(deleting);
        co_return RecordGone{};
      }
      state_.created = *created;
      // A new upload starts empty, which spares it the offset request below.
      state_.known_offset = 0;
    }
    if (!state_.known_offset) {
      auto asking = core::transfer_head_offset(transfer_, state_.created->upload_url, token_);
      auto offset = co_await std::move(asking);
      if (!offset) co_return std::move(offset).error();
      state_.known_offset = *offset;
    }
    std::uint64_t offset = *state_.known_offset;
    files_set_sent_bytes(client_, id_, index_, offset);
    // A file of 20,000,000 bytes goes out as 8,388,608, 8,388,608 and 3,222,784 bytes. If the
    // server already has everything, or the file is empty, no PATCH is sent.
    while (offset < file.size) {
      const std::uint64_t length = std::min(file.size - offset, upload_chunk_size);
      auto reading = read_chunk(offset, length);
      auto chunk = co_await std::move(reading);
      // A read failure is wrapped as a transfer failure, so upload_file judges it by the same
      // rules as a failed request.
      if (!chunk) co_return TransferError{std::move(chunk).error()};
      auto observer = progress_of(client_, id_, start_, offset);
      auto sending =
          core::transfer_patch_chunk(transfer_, state_.created->upload_url, token_, offset,
                                     std::move(chunk).value(), std::move(observer));
      auto new_offset = co_await std::move(sending);
      if (!new_offset) co_return std::move(new_offset).error();
      // The server's answer decides where the next chunk starts, not the length that was sent.
      offset = *new_offset;
      state_.known_offset = offset;
      files_set_sent_bytes(client_, id_, index_, offset);
    }
    co_return AttemptOk{};
  }

  // The vanished upload leaves the loop's copy and the record; false when the record is gone.
  bool drop_created() {
    // Both go together: an offset without its upload would be applied to the next one. The next
    // attempt then creates a new upload.
    state_.created.reset();
    state_.known_offset.reset();
    return client_.chat().with([&](ChatState& s) {
      MessageUploads* record = s.outbox.uploads_of(id_);
      if (record == nullptr) return false;
      if (index_ < record->uploads.size()) record->uploads[index_].created.reset();
      return true;
    });
  }

 private:
  asio::awaitable<core::CoreResult<std::string>> read_chunk(std::uint64_t offset,
                                                            std::uint64_t length) {
    // Empty until the blocking job has filled it, which is why it is read only after the await.
    std::optional<core::CoreResult<std::string>> chunk;
    auto job = [&] { chunk = core::transfer_read_chunk(start_.file.source, offset, length); };
    co_await client_.session().run_blocking(std::move(job));
    co_return std::move(*chunk);
  }

  CoreClient& client_;
  Uuid id_;
  std::size_t index_;
  FileStart start_;
  std::string_view token_;
  const core::TransferClient& transfer_;
  FileState state_;
};

// Runs the attempts of one file until it is on the server or a failure ends the loop; none
// means the file is done.
asio::awaitable<std::optional<UploadOutcome>> upload_file(CoreClient& client, FileUpload& upload,
                                                          const base::SecretString& token) {
  core::Clock& clock = client.session().clock();
  const auto retry_delay = client.config().upload_retry_delay;
  FileState& state = upload.state();
  for (;;) {
    auto attempting = upload.attempt();
    AttemptEnd end = co_await std::move(attempting);
    if (std::holds_alternative<AttemptOk>(end)) co_return std::nullopt;
    if (std::holds_alternative<RecordGone>(end)) co_return UploadGone{};
    TransferError failure = std::get<TransferError>(std::move(end));

    // Waiting as told does not count as an attempt, and a known offset is kept for the next one.
    if (auto* limited = std::get_if<TransferError::RateLimited>(&failure.kind)) {
      co_await clock.sleep_for(std::chrono::seconds(limited->wait_seconds));
      continue;
    }
    if (std::holds_alternative<TransferError::Conflict>(failure.kind)) {
      if (++state.conflicts > max_conflict_retries) {
        co_return UploadFailed{core::CoreError::protocol("upload offset kept changing")};
      }
      // Makes the next attempt ask the server where it stands.
      state.known_offset.reset();
      continue;
    }
    if (std::holds_alternative<TransferError::Gone>(failure.kind)) {
      // A vanished upload is created anew once per file and run; the second time the file fails.
      if (state.recreated) {
        co_return UploadFailed{core::CoreError::api_local(core::codes::file_not_found)};
      }
      state.recreated = true;
      if (!upload.drop_created()) co_return UploadGone{};
      continue;
    }
    // With the other kinds handled above, a CoreError must be left; std::get throws for anything
    // else. A new failure kind therefore needs its own branch before this line.
    core::CoreError error = std::get<core::CoreError>(std::move(failure.kind));
    bool revoked = false;
    // Tested before the retry rule, so an error that ends the session is never retried. UploadGone
    // then leaves the entry's state as it was.
    if (core::session_ending_error(error, revoked)) {
      auto ending = core::session_end(client.session(), token.view(), revoked);
      co_await std::move(ending);
      co_return UploadGone{};
    }
    if (core::is_transient(error)) {
      if (++state.attempts >= max_attempts) co_return UploadWait{};
      // Waits the configured delay after the first failure and twice that after the second.
      co_await clock.sleep_for(retry_delay * (1 << (state.attempts - 1)));
      // A request that broke off may still have stored some of its bytes, so the old offset can't
      // be relied on.
      state.known_offset.reset();
      continue;
    }
    co_return UploadFailed{std::move(error)};
  }
}

}  // namespace

void files_set_sent_bytes(CoreClient& client, const Uuid& client_msg_id, std::size_t index,
                          std::uint64_t sent) {
  client.chat().with([&](ChatState& s) {
    OutboxEntry* entry = s.outbox.find(client_msg_id);
    if (entry == nullptr) return;
    if (index < entry->attachments.size()) entry->attachments[index].sent_bytes = sent;
    // The entry's single attachment mirrors the first file, so both places must be kept in step.
    if (index == 0 && entry->attachment) entry->attachment->sent_bytes = sent;
  });
}

std::vector<SentSource> files_created_sources(const MessageUploads& record) {
  std::vector<SentSource> sources;
  for (const core::PendingUpload& upload : record.uploads) {
    if (upload.created) sources.push_back({upload.file.source, upload.created->attachment_id});
  }
  return sources;
}

asio::awaitable<UploadOutcome> files_upload_loop(CoreClient& client, Uuid client_msg_id) {
  const auto count = client.chat().with([&](ChatState& s) -> std::optional<std::size_t> {
    const MessageUploads* record = s.outbox.uploads_of(client_msg_id);
    if (record == nullptr) return std::nullopt;
    return record->uploads.size();
  });
  if (!count) co_return UploadGone{};

  for (std::size_t i = 0; i < *count; ++i) {
    // Fetched again for each file, so a long message does not keep using the token it began with.
    auto taking = core::session_token(client.session());
    std::optional<base::SecretString> token = co_await std::move(taking);
    if (!token) co_return UploadGone{};

    // none: gone; a start without a file: this one is done already.
    auto start = client.chat().with([&](ChatState& s) -> std::optional<std::optional<FileStart>> {
      const MessageUploads* record = s.outbox.uploads_of(client_msg_id);
      const OutboxEntry* entry = s.outbox.find(client_msg_id);
      if (record == nullptr || entry == nullptr || i >= record->uploads.size()) {
        return std::nullopt;
      }
      if (record->uploads[i].done) return std::optional<FileStart>();
      // The file's data is copied out, so the lock is not held while the upload runs.
      FileStart file{record->uploads[i].file, record->uploads[i].created, entry->conversation_id,
                     0};
      // For sizes 5, 3 and 4, the third file gets 8.
      for (std::size_t j = 0; j < i; ++j) file.before += record->uploads[j].file.size;
      return std::optional<FileStart>(std::move(file));
    });
    if (!start) co_return UploadGone{};
    if (!*start) continue;

    // The upload keeps a view into the token, which lives until the end of this iteration.
    FileUpload upload(client, client_msg_id, i, std::move(**start), token->view());
    auto uploading = upload_file(client, upload, *token);
    if (auto ended = co_await std::move(uploading)) co_return std::move(*ended);

    // Marked only after success, so a later run skips this file and starts with the first
    // unfinished one.
    const bool marked = client.chat().with([&](ChatState& s) {
      MessageUploads* record = s.outbox.uploads_of(client_msg_id);
      if (record == nullptr) return false;
      if (i < record->uploads.size()) record->uploads[i].done = true;
      return true;
    });
    if (!marked) co_return UploadGone{};
  }
  co_return UploadDone{};
}

}  // namespace zelto::chat
