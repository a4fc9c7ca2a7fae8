/*
 * Tests a file's name and size against the upload limits and gives each refusal a code. The limit
 * check looks at the size first, then matches the name's lower-cased extension against the blocked
 * list, and returns the first failure it meets.
 */
#include "desktop/files/file_checks.hpp"

#include <glib.h>

#include <algorithm>

namespace zelto::desktop {

std::string_view file_refusal_code(FileRefusal refusal) {
  switch (refusal) {
    case FileRefusal::empty:
      return "file.empty";
    case FileRefusal::too_large:
      return "file.too_large";
    case FileRefusal::type_blocked:
      return "file.type_blocked";
  }
  // Reached only by a value outside the enumerators above; the function must still return a code.
  return "file.empty";
}

std::optional<std::string> file_ext_of_name(std::string_view name) {
  if (auto separator = name.find_last_of("/\\"); separator != std::string_view::npos) {
    name.remove_prefix(separator + 1);
  }
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  // "setup.EXE. " has become "setup.EXE" by now and ends as "exe"; "a.tar.gz" gives "gz", while
  // "README" and ".profile" give none.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  // Full Unicode lower-casing; bytes that are not UTF-8 are kept as they are.
  if (!g_utf8_validate(extension.data(), static_cast<gssize>(extension.size()), nullptr)) {
    return std::string(extension);
  }
  // The view need not end in a null byte, so its length is passed. GLib allocates the result,
  // which is freed once copied.
  gchar* lowered = g_utf8_strdown(extension.data(), static_cast<gssize>(extension.size()));
  std::string result(lowered);
  g_free(lowered);
  return result;
}

// Entries are compared as they stand, so they must be lower-case and without a dot to match.
bool file_ext_in_list(std::span<const std::string> list, std::string_view name) {
  const auto extension = file_ext_of_name(name);
  return extension && std::find(list.begin(), list.end(), *extension) != list.end();
}

std::optional<FileRefusal> file_check_limits(const core::UploadLimits& limits,
                                             std::string_view name, std::uint64_t size,
                                             bool voice) {
  if (size == 0) return FileRefusal::empty;
  // Voice has its own size cap and skips the extension list. A size equal to the cap passes.
  if (voice) {
    if (size > limits.max_voice_bytes) return FileRefusal::too_large;
    return std::nullopt;
  }
  if (size > limits.max_file_bytes) return FileRefusal::too_large;
  if (file_ext_in_list(limits.blocked_extensions, name)) return FileRefusal::type_blocked;
  return std::nullopt;
}

}  // namespace zelto::desktop
