/*
 * Answers from the image cache when it can; otherwise it streams the file into a bounded body and
 * caches the result by sticker id. The content type is judged while the answer arrives, not after
 * the download.
 */
#include "core/chat/stickers/sticker_file_fetch.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/base/error_codes.hpp"
#include "core/chat/files/authorized_fetch.hpp"
#include "core/chat/files/inline_body.hpp"
#include "core/chat/stickers/sticker_file_rules.hpp"
#include "core/chat/stickers/sticker_text.hpp"
#include "core/net/http_client.hpp"

namespace zelto::chat {
namespace {

bool sticker_type_of_answer(std::string_view content_type) {
  for (std::string_view type : sticker_file_types) {
    if (sticker_type_is(content_type, type)) return true;
  }
  return false;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<MediaBytes>> stickers_fetch_file(CoreClient& client,
                                                                         FileMemory& memory,
                                                                         core::Uuid sticker_id) {
  if (auto kept = memory.image_cache.get(sticker_id)) co_return std::move(*kept);

  // The callback gives the byte limit for an accepted type and no value for any other, which
  // refuses the body. The sink is made from this shared body, and the pointer held here collects
  // the bytes afterwards.
  auto body = std::make_shared<InlineBody>([](std::string_view content_type) {
    return sticker_type_of_answer(content_type) ? std::optional(sticker_file_max_bytes)
                                                : std::nullopt;
  });
  auto fetching = files_authorized_fetch(
      client.session(), "v1/stickers/" + sticker_id.to_string() + "/file", InlineBody::sink(body));
  auto answer = co_await std::move(fetching);
  if (!answer) co_return core::fail(std::move(answer).error());

  // The request can succeed and the body still be an error, so only a good file is cached.
  core::CoreResult<MediaBytes> file = body->take();
  if (file) memory.image_cache.put(sticker_id, *file);
  co_return file;
}

}  // namespace zelto::chat
