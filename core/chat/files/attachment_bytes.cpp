#include "core/chat/files/attachment_bytes.hpp"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/base/error_codes.hpp"
#include "core/chat/files/encrypted_file_fetch.hpp"
#include "core/chat/files/inline_type.hpp"
#include "core/session/session_end.hpp"
#include "core/transfer/file_checks.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
namespace codes = core::codes;

core::CoreError refusal(std::string_view code) {
  return core::CoreError::api_local(std::string(code));
}

// Visible ASCII and tabs only; anything else counts as no type.
std::string usable_content_type(std::optional<std::string_view> header) {
  if (!header) return {};
  for (const char c : *header) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return {};
  }
  return std::string(*header);
}

// The answer's body, collected on the HTTP client's strand within the type's cap: a type not
// shown inline or a stated length over the cap is refused before a byte of the body is read.
struct InlineBody {
  std::mutex mutex;
  std::string content_type;
  std::string bytes;
  std::uint64_t cap = 0;
  bool refused = false;

  bool on_head(const core::HttpResponse& head) {
    std::lock_guard lock(mutex);
    content_type = usable_content_type(head.header("content-type"));
    const std::optional<std::uint64_t> type_cap = files_inline_type(content_type);
    if (!type_cap) return !(refused = true);
    cap = *type_cap;
    if (auto stated = head.header("content-length")) {
      std::uint64_t length = 0;
      const auto [end, ec] =
          std::from_chars(stated->data(), stated->data() + stated->size(), length);
      if (ec == std::errc() && end == stated->data() + stated->size()) {
        if (length > cap) return !(refused = true);
        bytes.reserve(length);
      }
    }
    return true;
  }

  bool on_piece(std::string_view piece) {
    std::lock_guard lock(mutex);
    if (piece.size() > cap - bytes.size()) {
      bytes.clear();
      return !(refused = true);
    }
    bytes.append(piece);
    return true;
  }
};

asio::awaitable<core::CoreResult<MediaBytes>> decrypted_copy_bytes(CoreClient& client,
                                                                   fs::path path) {
  MediaBytes media;
  media.content_type = core::files_content_type_for_name(path.filename().string());
  const std::optional<std::uint64_t> cap = files_inline_type(media.content_type);
  if (!cap) co_return core::fail(refusal(codes::file_not_inline));
  std::optional<core::CoreError> failed;
  auto reading = [&] {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return void(failed = refusal(codes::file_not_found));
    if (size > *cap) return void(failed = refusal(codes::file_not_inline));
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return void(failed = refusal(codes::file_not_found));
    if (bytes.size() > *cap) return void(failed = refusal(codes::file_not_inline));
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
  if (auto* error = std::get_if<core::CoreError>(&encrypted))
    co_return core::fail(std::move(*error));
  if (auto* copy = std::get_if<fs::path>(&encrypted)) {
    auto reading = decrypted_copy_bytes(client, std::move(*copy));
    co_return co_await std::move(reading);
  }

  if (auto held = memory->attachment_cache.get(attachment_id)) co_return std::move(*held);

  auto taking = core::session_token(client.session());
  std::optional<core::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());

  auto body = std::make_shared<InlineBody>();
  core::HttpAnswerSink sink;
  sink.head = [body](const core::HttpResponse& head) { return body->on_head(head); };
  sink.piece = [body](std::string_view piece) { return body->on_piece(piece); };
  auto fetching = core::transfer_download(client.session().api().transfer, token->view(),
                                          attachment_id, std::move(sink));
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  if (!answer) {
    bool revoked = false;
    if (core::session_ending_error(answer.error(), revoked)) {
      auto ending = core::session_end(client.session(), token->view(), revoked);
      co_await std::move(ending);
    }
    co_return core::fail(std::move(answer).error());
  }
  std::lock_guard lock(body->mutex);
  if (body->refused) co_return core::fail(refusal(codes::file_not_inline));
  MediaBytes media{body->content_type, std::make_shared<const std::string>(std::move(body->bytes))};
  memory->attachment_cache.put(attachment_id, media);
  co_return media;
}

}  // namespace zelto::chat
