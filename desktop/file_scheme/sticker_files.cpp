// Kinds k, j, w, J and W: sticker files for the page. A sticker's file comes from the core's image
// cache or the server; one sent as an attachment comes as kind a's bytes do. TGS stickers are
// handed on unpacked for the Lottie player, WebM stickers as frame tables for the page's decoder.

#include <memory>
#include <utility>

#include "core/chat/files/attachment_bytes.hpp"
#include "core/chat/stickers/sticker_file_fetch.hpp"
#include "core/chat/stickers/tgs_lottie.hpp"
#include "core/chat/stickers/webm_frames.hpp"
#include "desktop/file_scheme/scheme_files.hpp"

namespace zelto::desktop {
namespace {

boost::asio::awaitable<core::CoreResult<chat::MediaBytes>> sticker_source(SchemeContext& context,
                                                                          FileKind kind,
                                                                          core::Uuid id) {
  if (kind == FileKind::attachment_lottie || kind == FileKind::attachment_frames) {
    auto reading = chat::files_attachment_bytes(*context.core.client, context.core.files, id);
    auto attached = co_await std::move(reading);
    if (!attached) co_return core::fail(std::move(attached).error());
    co_return std::move(attached).value();
  }
  auto fetching = chat::stickers_fetch_file(*context.core.client, *context.core.files, id);
  auto fetched = co_await std::move(fetching);
  if (!fetched) co_return core::fail(std::move(fetched).error());
  co_return std::move(fetched).value();
}

core::CoreResult<SchemeFile> prepared(FileKind kind, chat::MediaBytes file) {
  const std::string_view bytes = file.bytes ? std::string_view(*file.bytes) : std::string_view();
  core::CoreResult<chat::StickerBody> body =
      kind == FileKind::sticker_lottie || kind == FileKind::attachment_lottie
          ? chat::stickers_tgs_lottie(file.content_type, bytes)
          : chat::stickers_webm_frames(file.content_type, bytes);
  if (!body) return core::fail(std::move(body).error());
  return SchemeFile{MemoryFile{std::move(body->content_type),
                               std::make_shared<const std::string>(std::move(body->bytes))}};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_sticker_file(SchemeContext& context,
                                                                         FileKind kind,
                                                                         core::Uuid id) {
  auto finding = sticker_source(context, kind, id);
  core::CoreResult<chat::MediaBytes> file = co_await std::move(finding);
  if (!file) co_return core::fail(std::move(file).error());
  if (kind == FileKind::sticker) {
    co_return MemoryFile{std::move(file->content_type), std::move(file->bytes)};
  }
  co_return prepared(kind, std::move(file).value());
}

}  // namespace zelto::desktop
