#include "core/chat/stickers/sticker_file_fetch.hpp"

#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/stickers/sticker_file_rules.hpp"
#include "core/chat/stickers/sticker_text.hpp"
#include "core/net/http_client.hpp"
#include "core/session/account_session.hpp"
#include "core/session/authorized_call.hpp"
#include "core/transfer/transfer_error.hpp"
#include "core/transfer/transfer_requests.hpp"

namespace zelto::chat {
namespace {

namespace codes = core::codes;

// Visible ASCII and tabs only; anything else counts as no type.
std::string usable_content_type(std::optional<std::string_view> header) {
  if (!header) return {};
  for (const char c : *header) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return {};
  }
  return std::string(*header);
}

bool sticker_type_of_answer(std::string_view content_type) {
  for (std::string_view type : sticker_file_types) {
    if (sticker_type_is(content_type, type)) return true;
  }
  return false;
}

// The answer's body, gathered on the HTTP client's strand.
struct StickerRead {
  std::mutex mutex;
  std::string content_type;
  std::string bytes;
  bool refused = false;

  bool on_head(const core::HttpResponse& head) {
    std::lock_guard lock(mutex);
    content_type = usable_content_type(head.header("content-type"));
    if (!sticker_type_of_answer(content_type)) return !(refused = true);
    if (auto stated = head.header("content-length")) {
      std::uint64_t length = 0;
      const auto [end, ec] =
          std::from_chars(stated->data(), stated->data() + stated->size(), length);
      if (ec == std::errc() && end == stated->data() + stated->size()) {
        if (length > sticker_file_max_bytes) return !(refused = true);
        bytes.reserve(length);
      }
    }
    return true;
  }

  bool on_piece(std::string_view piece) {
    std::lock_guard lock(mutex);
    if (piece.size() > sticker_file_max_bytes - bytes.size()) {
      bytes.clear();
      return !(refused = true);
    }
    bytes.append(piece);
    return true;
  }
};

}  // namespace

boost::asio::awaitable<core::CoreResult<MediaBytes>> stickers_fetch_file(CoreClient& client,
                                                                         FileMemory& memory,
                                                                         core::Uuid sticker_id) {
  if (auto kept = memory.image_cache.get(sticker_id)) co_return std::move(*kept);

  core::AccountSession& session = client.session();
  auto taking = core::session_token(session);
  std::optional<core::SecretString> token = co_await std::move(taking);
  if (!token) co_return core::fail(core::CoreError::wrong_state());

  auto read = std::make_shared<StickerRead>();
  core::HttpAnswerSink sink;
  sink.head = [read](const core::HttpResponse& head) { return read->on_head(head); };
  sink.piece = [read](std::string_view piece) { return read->on_piece(piece); };
  const std::string path = "v1/stickers/" + sticker_id.to_string() + "/file";
  auto fetching =
      core::transfer_fetch(session.api().transfer, token->view(), path, std::move(sink));
  core::CoreResult<core::HttpResponse> answer = co_await std::move(fetching);
  std::optional<core::CoreError> error;
  if (!answer) {
    error = std::move(answer).error();
  } else if (auto checked = core::transfer_check_response(std::move(answer).value()); !checked) {
    error = core::transfer_error_to_core(std::move(checked).error());
  }
  auto noting = core::detail::authorized_outcome(session, *token, error ? &*error : nullptr);
  co_await std::move(noting);
  if (error) co_return core::fail(std::move(*error));

  std::lock_guard lock(read->mutex);
  if (read->refused) {
    co_return core::fail(core::CoreError::api_local(std::string(codes::file_not_inline)));
  }
  MediaBytes file{std::move(read->content_type),
                  std::make_shared<const std::string>(std::move(read->bytes))};
  memory.image_cache.put(sticker_id, file);
  co_return file;
}

}  // namespace zelto::chat
