/*
 * Splits a URL path into kind, id and, for kind p, an index; a second function maps the kind text
 * to its enum value. An unknown kind therefore still parses as long as its id reads as a UUID.
 */
#include "desktop/file_scheme_rules/file_target.hpp"

#include "desktop/file_scheme_rules/byte_range.hpp"
#include "desktop/files/percent_decode_lossy.hpp"

namespace zelto::desktop {

std::optional<FileTargetText> files_parse_target(std::string_view path) {
  // `rest` and `id` are views into this string, so it has to live until the return. An empty path
  // becomes "/" and ends as none.
  const std::string decoded = percent_decode_lossy(path.empty() ? std::string_view("/") : path);
  std::string_view rest = decoded;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  FileTargetText target;
  target.kind = std::string(rest.substr(0, slash));
  std::string_view id = rest.substr(slash + 1);
  if (target.kind == "p") {
    // An id followed by ".2" selects index 2; without a dot the index stays 0. In other kinds a
    // dot is left in the id for the UUID parse.
    if (const auto dot = id.find('.'); dot != std::string_view::npos) {
      auto parsed = files_parse_decimal(id.substr(dot + 1));
      if (!parsed) return std::nullopt;
      target.index = *parsed;
      id = id.substr(0, dot);
    }
  }
  auto uuid = core::Uuid::parse(id);
  if (!uuid) return std::nullopt;
  target.id = *uuid;
  return target;
}

std::optional<FileKind> files_kind_of(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  switch (text.front()) {
    case 's':
    case 'p':
    case 'v':
    case 'a':
    case 't':
    case 'g':
    case 'l':
    case 'k':
    case 'j':
    case 'w':
    case 'J':
    case 'W':
      // The cast holds because each enum value is its own letter. A new kind must join the cases
      // above, or it is refused.
      return static_cast<FileKind>(text.front());
    default:
      return std::nullopt;
  }
}

}  // namespace zelto::desktop
