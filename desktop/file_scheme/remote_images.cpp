// Kinds t, g and l: thumbnails, photos and link-preview pictures of the server, fetched once and
// then answered from the core's image cache. The body is refused as soon as it would pass its cap.

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/ascii_case.hpp"
#include "core/base/error_codes.hpp"
#include "core/chat/files/authorized_fetch.hpp"
#include "core/chat/files/file_memory.hpp"
#include "core/chat/files/inline_type.hpp"
#include "core/net/http_client.hpp"
#include "core/session/account_session.hpp"
#include "desktop/file_scheme/encrypted_files.hpp"
#include "desktop/file_scheme/scheme_files.hpp"
#include "desktop/file_scheme_rules/byte_range.hpp"
#include "desktop/file_scheme_rules/file_answer.hpp"

namespace zelto::desktop {
namespace {

namespace codes = core::codes;

constexpr std::uint64_t photo_cap_bytes = 5'242'880;  // 5 MiB
constexpr int photo_size = 256;

bool is_image(std::string_view content_type) {
  return base::ascii_istarts_with(content_type, "image/");
}

// The cap of a picture of this type; none when it is not one the kind shows.
std::optional<std::uint64_t> image_cap(FileKind kind, std::string_view content_type) {
  if (!is_image(content_type)) return std::nullopt;
  if (kind == FileKind::photo) return photo_cap_bytes;
  return chat::files_inline_type(content_type);
}

// What the answer's sink gathers, shared with the HTTP client's strand.
struct ImageRead {
  FileKind kind;
  std::string content_type;
  std::uint64_t cap = 0;
  std::string bytes;
  bool refused = false;
};

core::HttpAnswerSink image_sink(std::shared_ptr<ImageRead> read) {
  core::HttpAnswerSink sink;
  sink.head = [read](const core::HttpResponse& head) {
    auto type = head.header("content-type");
    read->content_type = type && header_value_valid(*type) ? std::string(*type) : std::string();
    auto cap = image_cap(read->kind, read->content_type);
    if (!cap) {
      read->refused = true;
      return false;
    }
    read->cap = *cap;
    if (auto length = head.header("content-length")) {
      auto stated = files_parse_decimal(*length);
      if (stated && *stated > read->cap) {
        read->refused = true;
        return false;
      }
      if (stated) read->bytes.reserve(static_cast<std::size_t>(*stated));
    }
    return true;
  };
  sink.piece = [read](std::string_view piece) {
    if (piece.size() > read->cap - read->bytes.size()) {
      read->refused = true;
      return false;
    }
    read->bytes.append(piece);
    return true;
  };
  return sink;
}

// GET of `path` as an authorised call, its body read through the image sink.
boost::asio::awaitable<core::CoreResult<MemoryFile>> fetch_image(SchemeContext& context,
                                                                 FileKind kind, std::string path) {
  auto read = std::make_shared<ImageRead>();
  read->kind = kind;
  auto fetching =
      chat::files_authorized_fetch(*context.core.session, std::move(path), image_sink(read));
  auto answer = co_await std::move(fetching);
  if (!answer) co_return core::fail(std::move(answer).error());
  if (read->refused) co_return core::fail(core::CoreError::api_local(codes::file_not_inline));
  co_return MemoryFile{std::move(read->content_type),
                       std::make_shared<const std::string>(std::move(read->bytes))};
}

std::string image_path(FileKind kind, const core::Uuid& id) {
  switch (kind) {
    case FileKind::photo:
      return "v1/photos/" + id.to_string() + "?size=" + std::to_string(photo_size);
    case FileKind::link_preview:
      return "v1/link-previews/" + id.to_string() + "/image";
    default:
      return "v1/files/" + id.to_string() + "/thumbnail";
  }
}

}  // namespace

boost::asio::awaitable<core::CoreResult<SchemeFile>> scheme_remote_image(SchemeContext& context,
                                                                         FileKind kind,
                                                                         core::Uuid id) {
  // An encrypted chat's file has no server thumbnail; its link previews are stored here.
  if (kind == FileKind::thumbnail && e2e_file_known(context.core, id)) {
    co_return core::fail(core::CoreError::api_local(codes::file_not_inline));
  }
  if (kind == FileKind::link_preview) {
    if (auto stored = e2e_local_stored_file(context.core, id)) {
      co_return MemoryFile{"image/jpeg", std::make_shared<const std::string>(std::move(*stored))};
    }
  }
  chat::LockedMediaCache& kept_images = context.core.files->image_cache;
  if (auto kept = kept_images.get(id)) {
    co_return MemoryFile{std::move(kept->content_type), std::move(kept->bytes)};
  }
  auto fetching = fetch_image(context, kind, image_path(kind, id));
  core::CoreResult<MemoryFile> image = co_await std::move(fetching);
  if (!image) co_return core::fail(std::move(image).error());
  kept_images.put(id, chat::MediaBytes{image->content_type, image->bytes});
  co_return std::move(image).value();
}

}  // namespace zelto::desktop
