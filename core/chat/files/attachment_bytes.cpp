/*
 * Tries three sources in turn: the decrypted copy of an encrypted file, the bytes held in memory,
 * then a download into memory. The first two end the search when they have an answer, and an error
 * on the encrypted path ends it too. Only downloaded bytes are put into the memory cache; a
 * decrypted copy is read from disk each time.
 */
#include "core/chat/files/attachment_bytes.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/chat/files/encrypted_file_fetch.hpp"
#include "core/chat/files/inline_body.hpp"
#include "core/chat/files/inline_type.hpp"
#include "core/session/session_end.hpp"
#include "core/transfer/file_checks.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace codes = core::codes;

// There is no server answer to take the type from, so the copy's file name gives it, and the type
// gives the size cap.
asio::awaitable<core::CoreResult<MediaBytes>> decrypted_copy_bytes(CoreClient& client,
                                                                   fs::path path) {
  MediaBytes media;
  media.content_type = core::files_content_type_for_name(path.filename().string());
  const std::optional<std::uint64_t> cap = files_inline_type(media.content_type);
  if (!cap) co_return core::fail(core::CoreError::api_local(codes::file_not_inline));
  std::optional<core::CoreError> failed;
  // Runs on the blocking pool and reports through `failed` and `media` in the suspended frame.
  // `return void(...)` sets the error and leaves in one step.
  auto reading = [&] {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return void(failed = core::CoreError::api_local(codes::file_not_found));
    // Checked before reading, so that a file over the cap is not pulled into memory.
    if (size > *cap) return void(failed = core::CoreError::api_local(codes::file_not_inline));
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A stream that could not be opened is neither good nor at its end, so it lands here instead
    // of passing as an empty file.
    if (!in.good() && !in.eof())
      return void(failed = core::CoreError::api_local(codes::file_not_found));
    // The file may have changed since its size was asked, so the cap is held against the bytes
    // really read.
    if (bytes.size() > *cap)
      return void(failed = core::CoreError::api_local(codes::file_not_inline));
    // One shared, constant buffer: copies of `media` point to the same bytes.
    media.bytes = std::make_shared<const std::string>(std::move(bytes));
  };
  co_await client.session().run_blocking(std::move(reading));
  if (failed) co_return core::fail(std::move(*failed));
  co_return media;
}

}  // namespace

asio::awaitable<core::CoreResult<MediaBytes>> files_attachment_bytes(
    CoreClient& client, std::shared_ptr<FileMemory> memory, Uuid attachment_id) {
  auto asking = e2e_chat_file_fetch(client, attachment_id);
  EncryptedFileFetch encrypted = co_await std::move(asking);
  // An error is final. The attachment is known as encrypted, so it must not fall through to the
  // plain download.
  if (auto* error = std::get_if<core::CoreError>(&encrypted))
    co_return core::fail(std::move(*error));
  if (auto* copy = std::get_if<fs::path>(&encrypted)) {
    auto reading = decrypted_copy_bytes(client, std::move(*copy));
    co_return co_await std::move(reading);
  }

  // Only the signed-in account's bytes are held, and only for it: nobody signed in, nothing.
  auto taking = core::session_token(client.session());
  std::optional<base::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());

  if (auto held = memory->attachment_cache.get(attachment_id)) co_return std::move(*held);

  // Shared because the sink fills the same object that `take` empties below. The callback answers
  // the size cap for a content type, or nothing for a type that may not be shown inline.
  auto body = std::make_shared<InlineBody>(
      [](std::string_view content_type) { return files_inline_type(content_type); });
  auto fetching = core::transfer_download(client.session().api().transfer, token->view(),
                                          attachment_id, InlineBody::sink(body));
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  if (!answer) {
    bool revoked = false;
    if (core::session_ending_error(answer.error(), revoked)) {
      // Given the token this request was made with, not one read anew after the wait.
      auto ending = core::session_end(client.session(), token->view(), revoked);
      co_await std::move(ending);
    }
    co_return core::fail(std::move(answer).error());
  }
  // A transfer that succeeded can still have no usable body, so this is a second result to check.
  // A failure is returned but not held, and the next call asks the server again.
  core::CoreResult<MediaBytes> media = body->take();
  if (media) memory->attachment_cache.put(attachment_id, *media);
  co_return media;
}

}  // namespace zelto::chat
