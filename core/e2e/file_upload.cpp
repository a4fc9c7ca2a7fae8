/*
 * Sends an encrypted file to its upload chunk by chunk, and deletes uploads that ended up unused.
 * The server's view of the offset drives the loop: each accepted PATCH answers where to go on, and
 * after a failed one a HEAD asks for it. When the file is still growing, the loop first waits on
 * the writer's progress, then reads the chunk on the blocking pool and sends it. Coroutine
 * arguments taken by reference or view must outlive the awaited call.
 */
#include "core/e2e/file_upload.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";

core::TransferError transfer_failure(core::CoreError error) {
  return core::TransferError{std::move(error)};
}

// Whether the loop may ask the offset and go on after this failure: only when the server did not
// answer the chunk with an error of its own.
bool worth_asking_offset(const core::TransferError& error) {
  // A Gone upload has no offset left to ask for, so it ends the loop like an API error; a rate
  // limit or a non-API core error may still be retried.
  if (std::holds_alternative<core::TransferError::Gone>(error.kind)) return false;
  if (const auto* failed = std::get_if<core::CoreError>(&error.kind)) {
    return !failed->is<core::CoreError::Api>();
  }
  return true;
}

boost::asio::awaitable<core::CoreResult<std::string>> read_chunk(
    const core::AccountSession& session, const std::filesystem::path& file, std::uint64_t offset,
    std::uint64_t length) {
  std::optional<core::CoreResult<std::string>> read;
  // The job captures this frame's locals by reference, which holds because the coroutine stays
  // suspended on run_blocking until the job is done.
  auto job = [&] {
    read.emplace(core::transfer_read_chunk(core::StagedSource{file}, offset, length));
  };
  co_await session.run_blocking(std::move(job));
  if (!*read) {
    core::log::warn(log_target, "e2e file",
                    {{"error", std::string(core::err_code(read->error()))}});
    co_return core::fail(core::err_from_code(core::codes::e2e_file));
  }
  co_return std::move(*read);
}

// Waits until the file being written holds `end` bytes; false when its writing ended short.
boost::asio::awaitable<bool> written_up_to(const core::Watch<EncryptedFileWritten>& written,
                                           std::uint64_t end) {
  core::WatchReceiver<EncryptedFileWritten> receiver = written.subscribe();
  for (;;) {
    // Marking the value as seen before testing it means that progress published between the test
    // and the wait still wakes changed().
    const std::shared_ptr<const EncryptedFileWritten> now = receiver.borrow_and_mark_seen();
    // The byte count is tested before the end flag, so a file that ended with enough bytes still
    // counts as written.
    if (now->bytes >= end) co_return true;
    if (now->ended) co_return false;
    if (!co_await receiver.changed()) co_return false;
  }
}

}  // namespace

boost::asio::awaitable<core::TransferResult<void>> e2e_upload_chunks(
    const core::AccountSession& session, core::Clock& clock, std::string_view token,
    const core::Url& upload_url, const std::filesystem::path& encrypted,
    std::uint64_t encrypted_size, const core::Watch<EncryptedFileWritten>* written) {
  const core::TransferClient& transfer = session.api().transfer;
  // Offset is the next byte to send and may move backwards; failures counts failed tries in a row.
  // An encrypted size of 0 skips the loop and succeeds without a request.
  std::uint64_t offset = 0;
  int failures = 0;
  while (offset < encrypted_size) {
    // The last chunk is whatever remains: 20,000,000 bytes go up as 8,388,608, 8,388,608 and
    // 3,222,784.
    const std::uint64_t length = std::min(e2e_chunk_bytes, encrypted_size - offset);
    if (written) {
      auto waiting = written_up_to(*written, offset + length);
      if (!co_await std::move(waiting)) {
        co_return core::fail(transfer_failure(core::err_from_code(core::codes::e2e_file)));
      }
    }
    auto reading = read_chunk(session, encrypted, offset, length);
    core::CoreResult<std::string> chunk = co_await std::move(reading);
    if (!chunk) co_return core::fail(transfer_failure(std::move(chunk).error()));

    auto patching =
        core::transfer_patch_chunk(transfer, upload_url, token, offset, std::move(*chunk));
    core::TransferResult<std::uint64_t> patched = co_await std::move(patching);
    if (patched) {
      if (*patched > encrypted_size) {
        co_return core::fail(
            transfer_failure(core::CoreError::protocol("offset beyond the upload")));
      }
      // The server may have kept just part of the chunk. If it answers 4,000,000 to a first full
      // chunk, the next read starts at 4,000,000. Only progress here clears the failure count.
      if (*patched > offset) {
        offset = *patched;
        failures = 0;
        continue;
      }
      // The server took the chunk without moving on: as a failed chunk, from its offset.
      offset = *patched;
      if (++failures >= e2e_chunk_tries) {
        co_return core::fail(transfer_failure(core::CoreError::protocol("upload offset stalled")));
      }
      continue;
    }

    core::TransferError error = std::move(patched).error();
    // The fourth failure in a row is returned as it came, without another wait or offset request.
    if (++failures >= e2e_chunk_tries || !worth_asking_offset(error)) {
      co_return core::fail(std::move(error));
    }
    if (const auto* limited = std::get_if<core::TransferError::RateLimited>(&error.kind)) {
      co_await clock.sleep_for(std::chrono::seconds(limited->wait_seconds));
    }
    auto asking = core::transfer_head_offset(transfer, upload_url, token);
    core::TransferResult<std::uint64_t> held = co_await std::move(asking);
    // A failed offset request is not retried: it ends the upload with its own error.
    if (!held) co_return core::fail(std::move(held).error());
    if (*held > encrypted_size) {
      co_return core::fail(transfer_failure(core::CoreError::protocol("offset beyond the upload")));
    }
    // If the chunk arrived but its answer was lost, this offset is already past it, and the chunk
    // is not sent twice. An offset equal to the file size ends the loop as a success.
    offset = *held;
  }
  co_return core::TransferResult<void>{};
}

boost::asio::awaitable<void> e2e_cancel_unused_uploads(const core::TransferClient& transfer,
                                                       std::string_view token,
                                                       std::vector<core::Url> uploads) {
  for (const core::Url& upload : uploads) {
    auto deleting = core::transfer_delete(transfer, upload, token);
    core::TransferResult<void> deleted = co_await std::move(deleting);
    if (deleted) continue;
    // This stays the logged code for transfer errors that carry no CoreError, such as Gone or
    // RateLimited.
    std::string code = "upload";
    if (const auto* failed = std::get_if<core::CoreError>(&deleted.error().kind)) {
      code = std::string(core::err_code(*failed));
    }
    core::log::info(log_target, "an unused encrypted upload was not cancelled", {{"code", code}});
  }
}

}  // namespace zelto::e2e
