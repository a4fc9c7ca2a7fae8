#include "desktop/files/content_types.hpp"

#include <gio/gio.h>

#include <array>
#include <cctype>

namespace zelto::desktop {
namespace {

constexpr std::uint64_t image_cap = 20'971'520;
constexpr std::uint64_t media_cap = 26'214'400;
// A sticker may be 512 KiB, padded in encrypted chats; a smaller cap would refuse valid ones.
constexpr std::uint64_t sticker_cap = 524'288;

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The type without parameters, trimmed and ASCII lower-cased.
std::string essence(std::string_view content_type) {
  content_type = content_type.substr(0, content_type.find(';'));
  const auto first = content_type.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = content_type.find_last_not_of(" \t\r\n\f\v");
  return ascii_lower(content_type.substr(first, last - first + 1));
}

std::optional<std::string> path_extension(std::string_view name) {
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  if (!g_utf8_validate(extension.data(), static_cast<gssize>(extension.size()), nullptr)) {
    return std::nullopt;
  }
  return ascii_lower(extension);
}

std::optional<std::string> mime_table_type(const std::string& extension) {
  const std::string probe = "x." + extension;
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(probe.c_str(), nullptr, 0, &uncertain);
  if (type == nullptr) return std::nullopt;
  gchar* mime = g_content_type_get_mime_type(type);
  g_free(type);
  if (mime == nullptr) return std::nullopt;
  std::string answer(mime);
  g_free(mime);
  if (uncertain) return std::nullopt;
  return answer;
}

}  // namespace

std::string files_content_type_for_name(std::string_view name) {
  const auto extension = path_extension(name);
  if (!extension || extension->empty()) return "application/octet-stream";
  if (*extension == "m4a" || *extension == "m4b") return "audio/mp4";
  if (*extension == "tgs") return "application/x-tgsticker";
  return mime_table_type(*extension).value_or("application/octet-stream");
}

std::optional<std::string> files_playable_video_type(std::string_view content_type) {
  std::string type = essence(content_type);
  if (type == "video/mp4" || type == "video/webm" || type == "video/x-m4v" ||
      type == "video/quicktime") {
    return type;
  }
  return std::nullopt;
}

std::optional<std::string> content_type_guess(const std::optional<std::string>& stored,
                                              std::string_view name) {
  if (stored && *stored != "application/octet-stream") return std::nullopt;
  return files_playable_video_type(files_content_type_for_name(name));
}

InlineRule files_inline_type(std::string_view content_type) {
  struct Row {
    std::string_view type;
    std::uint64_t cap;
  };
  static constexpr std::array<Row, 16> table{{
      {"image/png", image_cap},
      {"image/gif", image_cap},
      {"image/jpeg", image_cap},
      {"image/webp", image_cap},
      {"audio/mp4", media_cap},
      {"audio/aac", media_cap},
      {"audio/ogg", media_cap},
      {"audio/wav", media_cap},
      {"audio/wave", media_cap},
      {"audio/x-wav", media_cap},
      {"audio/mpeg", media_cap},
      {"audio/webm", media_cap},
      {"video/mp4", media_cap},
      {"video/webm", media_cap},
      {"application/ogg", media_cap},
      {"application/x-tgsticker", sticker_cap},
  }};
  const std::string type = essence(content_type);
  for (const Row& row : table) {
    if (row.type == type) return {true, row.cap};
  }
  return {};
}

}  // namespace zelto::desktop
