/*
 * Takes a file name apart from the left, prefix, id and format in turn, and gives up at the first
 * part that does not fit.
 */
#include "core/e2e/history/sticker_file_name.hpp"

#include <algorithm>
#include <array>

namespace zelto::e2e {

std::optional<core::Uuid> sticker_file_name_id(std::string_view name) {
  constexpr std::string_view prefix = "sticker.";
  constexpr std::array<std::string_view, 4> formats = {"png", "tgs", "webp", "webm"};
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // Everything after the id's dot has to be the format, so a name ending in ".png.webp" leaves
  // "png.webp" here and is turned down.
  const std::string_view format = name.substr(dot + 1);
  if (std::find(formats.begin(), formats.end(), format) == formats.end()) return std::nullopt;
  return core::Uuid::parse(name.substr(0, dot));
}

}  // namespace zelto::e2e
