/*
 * Decides whether a file may be sent, by its size and extension, and derives a content type from
 * its name. Both use the text after the last dot but read it by separate rules: the blocked list
 * is matched against a Unicode-lowered extension taken after trailing dots and spaces are dropped,
 * while the content type uses an ASCII-lowered one from the untrimmed name. The MIME table is
 * loaded from disk by the first lookup that needs it and shared by later ones.
 */
#include "core/transfer/file_checks.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/base/error_codes.hpp"

namespace zelto::core {
namespace {

std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// The first type listed for each extension in the system's table (Debian's media-types).
const std::unordered_map<std::string, std::string>& mime_table() {
  // A static local is initialised by one thread while others wait, so the file is read once and
  // the finished table needs no lock. If the file cannot be opened the loop does not run and the
  // table stays empty, which sends lookups to the generic type.
  static const auto table = [] {
    std::unordered_map<std::string, std::string> by_extension;
    std::ifstream in("/etc/mime.types");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line.front() == '#') continue;
      std::istringstream words(line);
      std::string type;
      std::string extension;
      // The first word is the type and the rest are its extensions; a type with none adds nothing.
      // emplace leaves an existing key alone, which is what makes the first listed type win.
      if (!(words >> type)) continue;
      while (words >> extension) by_extension.emplace(base::ascii_lower(extension), type);
    }
    return by_extension;
  }();
  return table;
}

}  // namespace

std::string_view file_refusal_code(FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::empty:
      return codes::file_empty;
    case FileRefusal::too_large:
      return codes::file_too_large;
    case FileRefusal::type_blocked:
      break;
  }
  return codes::file_type_blocked;
}

std::optional<std::string> file_ext_of_name(std::string_view name) {
  // The directory part goes first, so a dot in a folder name is not taken for an extension.
  // "a.b/photo.JPG. " becomes "photo.JPG. ", then "photo.JPG" after trimming, and gives "jpg".
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  return unicode_lower(name.substr(dot + 1));
}

bool file_ext_in_list(const std::vector<std::string>& list, std::string_view name) {
  const auto extension = file_ext_of_name(name);
  // The comparison is exact, so a list entry matches only when it is lower-case and has no leading
  // dot.
  return extension && std::find(list.begin(), list.end(), *extension) != list.end();
}

std::optional<FileRefusal> file_check_limits(const UploadLimits& limits, std::string_view name,
                                             std::uint64_t size, bool voice) {
  if (size == 0) return FileRefusal::empty;
  if (voice) {
    if (size > limits.max_voice_bytes) return FileRefusal::too_large;
    return std::nullopt;
  }
  if (size > limits.max_file_bytes) return FileRefusal::too_large;
  if (file_ext_in_list(limits.blocked_extensions, name)) return FileRefusal::type_blocked;
  return std::nullopt;
}

std::string files_content_type_for_name(std::string_view name) {
  constexpr std::string_view unknown = "application/octet-stream";
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole name is kept.
  std::string_view component = name.substr(name.rfind('/') + 1);
  const auto dot = component.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || component == "..") return std::string(unknown);
  const std::string_view raw = component.substr(dot + 1);
  if (!base::is_valid_utf8(raw)) return std::string(unknown);
  const std::string extension = base::ascii_lower(raw);
  // Answered ahead of the table, so these hold whatever the system's file lists.
  if (extension == "m4a" || extension == "m4b") return "audio/mp4";
  if (extension == "tgs") return "application/x-tgsticker";
  const auto& table = mime_table();
  if (auto it = table.find(extension); it != table.end()) return it->second;
  return std::string(unknown);
}

}  // namespace zelto::core
