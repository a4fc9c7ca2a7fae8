/*
 * Puts one file into a sticker pack in a fixed order: size and type check, reading, creating the
 * upload, sending the bytes, waiting for the scan, registering the sticker. Each step needs the
 * one before it, and the first failure ends the run. The two transfer steps take a session token
 * themselves and report their outcome back to the session through after_transfer_step. The
 * registration goes through the authorised call, which is given the session instead.
 */
#include "core/chat/stickers/sticker_upload.hpp"

#include <chrono>
#include <optional>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/chat/files/scan_wait.hpp"
#include "core/chat/stickers/sticker_file_rules.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/account_session.hpp"
#include "core/session/authorized_call.hpp"
#include "core/session/session_end.hpp"
#include "core/transfer/source_file_ops.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;

// Counts requests, not pauses: five attempts have four pauses between them, 6 seconds in all when
// every answer is "file.not_ready".
constexpr int register_attempts = 5;
constexpr std::chrono::milliseconds first_register_pause{400};

// A failed step of the upload protocol as the sticker upload reports it.
core::CoreError err_file_upload_incomplete(core::TransferError failure) {
  // One overload for each kind of transfer failure. std::visit needs them all, so a new kind
  // without an overload fails to compile. The first overload moves the error out, which is fine
  // because `failure` is this function's own copy.
  struct Wording {
    core::CoreError operator()(core::CoreError& error) const { return std::move(error); }
    core::CoreError operator()(const core::TransferError::RateLimited&) const {
      return core::CoreError::api(std::string(core::codes::rate_limited), std::nullopt, 429);
    }
    // The upload is new and gets its only chunk at offset 0, so there is no earlier progress to
    // resume from; a conflict ends it as a protocol error.
    core::CoreError operator()(const core::TransferError::Conflict&) const {
      return core::CoreError::protocol("upload conflict");
    }
    core::CoreError operator()(const core::TransferError::Gone&) const {
      return core::CoreError::api_local(core::codes::file_upload_incomplete);
    }
  };
  return std::visit(Wording{}, failure.kind);
}

// The authorised-call rule for a transfer step's outcome: a session-ending 401 signs out,
// any other answer of the server stamps the last contact.
asio::awaitable<void> after_transfer_step(core::AccountSession& session,
                                          const base::SecretString& token,
                                          const core::CoreError* error) {
  // A null `error` stands for a step that succeeded. The pointer must stay valid until this await
  // ends, so callers move their error out only afterwards.
  auto sorting = core::detail::authorized_outcome(session, token, error);
  co_await std::move(sorting);
}

std::string registration_body(const Uuid& attachment, const std::string& emoji) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("upload_id", attachment);
  writer.field("emoji", emoji);
  writer.end_object();
  return writer.take();
}

}  // namespace

asio::awaitable<core::CoreResult<core::Sticker>> stickers_upload(CoreClient& client,
                                                                 core::Clock& clock, Uuid pack_id,
                                                                 std::string file_name,
                                                                 std::string emoji,
                                                                 core::StagedSource content) {
  core::AccountSession& session = client.session();

  // Filled in by the blocking job through a reference and read only after the await, when the job
  // is done. The optional holds the place until then, hence the double dereference below: once for
  // the optional, once for the result.
  std::optional<core::CoreResult<std::uint64_t>> size;
  auto stat = [&] { size.emplace(core::transfer_stat_file(content)); };
  co_await session.run_blocking(std::move(stat));
  if (!*size) co_return core::fail(std::move(*size).error());
  // Checked before the read, so no more than 524,288 bytes are asked for and brought into memory.
  auto type = sticker_file_check(file_name, **size);
  if (!type) co_return core::fail(std::move(type).error());
  std::optional<core::CoreResult<std::string>> bytes;
  auto read = [&] { bytes.emplace(core::transfer_read_chunk(content, 0, **size)); };
  co_await session.run_blocking(std::move(read));
  if (!*bytes) co_return core::fail(std::move(*bytes).error());

  const core::TransferClient& transfer = session.api().transfer;
  core::NewUpload upload;
  upload.name = file_name;
  upload.content_type = std::move(type).value();
  upload.size = **size;
  // A token is taken for each transfer step, since the session's token may change while the
  // previous step runs. The same token then goes to after_transfer_step, which ties the outcome to
  // the token that was used. Having none at either point ends the upload with a wrong-state error.
  auto taking = core::session_token(session);
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  auto creating = core::transfer_create_upload(transfer, token->view(), std::move(upload));
  auto created = co_await std::move(creating);
  if (!created) {
    core::CoreError error = err_file_upload_incomplete(std::move(created).error());
    co_await after_transfer_step(session, *token, &error);
    co_return core::fail(std::move(error));
  }
  co_await after_transfer_step(session, *token, nullptr);

  auto retaking = core::session_token(session);
  token = co_await std::move(retaking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());
  // The whole file goes out as one chunk from offset 0, so no offset has to be tracked.
  auto sending = core::transfer_patch_chunk(transfer, created->upload_url, token->view(), 0,
                                            std::move(*bytes).value());
  auto sent = co_await std::move(sending);
  if (!sent) {
    core::CoreError error = err_file_upload_incomplete(std::move(sent).error());
    co_await after_transfer_step(session, *token, &error);
    co_return core::fail(std::move(error));
  }
  co_await after_transfer_step(session, *token, nullptr);
  // Dropped before the scan wait and the retries, which can last for seconds and do not use this
  // copy.
  token.reset();

  auto waiting = photos_wait_ready(client, created->attachment_id);
  if (auto scanned = co_await std::move(waiting); !scanned) {
    co_return core::fail(std::move(scanned).error());
  }

  const std::string path = "v1/sticker-packs/" + pack_id.to_string() + "/stickers";
  // Built once, so every attempt registers the same attachment with the same emoji.
  const std::string body = registration_body(created->attachment_id, emoji);
  auto pause = std::chrono::duration_cast<core::Clock::duration>(first_register_pause);
  for (int attempt = 1;; ++attempt) {
    auto registering = core::chat_authorized_call<core::Sticker>(session, "POST", path, body);
    auto sticker = co_await std::move(registering);
    if (sticker) co_return sticker;
    // The last attempt returns its error whatever it is; earlier ones go round again only for
    // "file.not_ready", since waiting would not help with any other refusal.
    if (attempt == register_attempts ||
        core::err_code(sticker.error()) != core::codes::file_not_ready) {
      co_return sticker;
    }
    co_await clock.sleep_for(pause);
    pause *= 2;
  }
}

}  // namespace zelto::chat
