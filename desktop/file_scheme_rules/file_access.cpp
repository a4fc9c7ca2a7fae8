/*
 * Decides which origin an answer may name and which status an error code turns into. One function
 * passes only the page's origin; another keeps or drops the origin it is handed, by kind and
 * content type. The status mapping stands apart from both and needs just the code and the kind.
 */
#include "desktop/file_scheme_rules/file_access.hpp"

#include <array>

#include "core/base/error_codes.hpp"
#include "desktop/bundle/page_origin.hpp"

namespace zelto::desktop {

namespace codes = core::codes;

std::optional<std::string> files_origin_allowed(std::optional<std::string_view> origin) {
  if (origin && *origin == page_origin) return std::string(*origin);
  return std::nullopt;
}

std::optional<std::string> files_memory_origin(FileKind kind, std::string_view content_type,
                                               std::optional<std::string> origin) {
  constexpr std::array<std::string_view, 3> media = {"video/mp4", "video/webm", "application/ogg"};
  constexpr std::array<std::string_view, 4> pictures = {"image/jpeg", "image/webp", "image/png",
                                                        "image/gif"};
  // Types are compared whole, so one with a parameter, such as "video/mp4; codecs=avc1", does not
  // match.
  const auto listed = [content_type](const auto& types) {
    for (std::string_view type : types) {
      if (type == content_type) return true;
    }
    return false;
  };
  // An absent origin comes back absent from each of these returns, so this function can withdraw a
  // permission but not grant one.
  if (content_type.starts_with("audio/") || listed(media)) return origin;
  // A PNG keeps its origin as kind s and loses it as kind t.
  if (kind == FileKind::staged && listed(pictures)) return origin;
  const bool lottie_kind = kind == FileKind::sticker_lottie || kind == FileKind::attachment_lottie;
  if (lottie_kind && content_type == "application/json") return origin;
  const bool frames_kind = kind == FileKind::sticker_frames || kind == FileKind::attachment_frames;
  if (frames_kind && content_type == "application/x-sticker-frames") return origin;
  return std::nullopt;
}

// Three codes depend on the kind: file_not_cached, for one, gives 409 for a video and 404
// otherwise. A code not listed ends as 404.
std::uint16_t files_status_for_code(std::string_view code, FileKind kind) {
  const bool video = kind == FileKind::video;
  if (code == codes::file_blocked) return video ? 404 : 403;
  if (code == codes::file_not_ready) return 409;
  if (code == codes::file_not_cached) return video ? 409 : 404;
  if (code == codes::file_not_inline) return 415;
  if (code == codes::sticker_no_alpha) return video ? 404 : 415;
  return 404;
}

}  // namespace zelto::desktop
