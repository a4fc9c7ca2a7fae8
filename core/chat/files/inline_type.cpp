/*
 * Looks a content type up in a fixed table that pairs each accepted type with its size cap, after
 * bringing the text into the table's form.
 */
#include "core/chat/files/inline_type.hpp"

#include <array>
#include <string>
#include <utility>

#include "base/ascii_case.hpp"

namespace zelto::chat {
namespace {

constexpr std::uint64_t image_cap = 20'971'520;  // 20 MiB
constexpr std::uint64_t media_cap = 26'214'400;  // 25 MiB
// Every valid sticker file fits (at most 512 KiB, padded in encrypted chats).
constexpr std::uint64_t tgs_cap = 524'288;

// Names must be in lower case, because the lookup compares them with lowered text. The array size
// must equal the number of rows: a larger one would add rows with an empty name and a cap of 0,
// which an empty content type would match.
constexpr std::array<std::pair<std::string_view, std::uint64_t>, 16> inline_types = {{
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
    {"application/x-tgsticker", tgs_cap},
}};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// " Image/PNG ; q=1" is cut at the semicolon, trimmed and lowered to "image/png", which gives
// 20971520. Without a semicolon the whole text is used.
std::optional<std::uint64_t> files_inline_type(std::string_view content_type) {
  std::string_view main = content_type.substr(0, content_type.find(';'));
  while (!main.empty() && is_space(main.front())) main.remove_prefix(1);
  while (!main.empty() && is_space(main.back())) main.remove_suffix(1);
  const std::string lower = base::ascii_lower(main);
  for (const auto& [type, cap] : inline_types) {
    if (type == lower) return cap;
  }
  return std::nullopt;
}

}  // namespace zelto::chat
