/*
 * Passes whole-file reads and replacements on to the core helpers, adding the creation of the
 * parent folders and the removal of a leftover temporary file.
 */
#include "desktop/settings/settings_file.hpp"

#include <system_error>

#include "core/base/whole_file.hpp"

namespace zelto::desktop {

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  return core::read_whole_file(file);
}

core::Result<void, std::string> replace_file(const std::filesystem::path& file,
                                             const std::filesystem::path& temporary,
                                             std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return core::fail("cannot create " + file.parent_path().string() + ": " + ec.message());
  auto replaced = core::replace_whole_file(file, temporary, bytes);
  // The removal's own result is ignored, so the caller gets the error of the replacement.
  if (!replaced) std::filesystem::remove(temporary, ec);
  return replaced;
}

}  // namespace zelto::desktop
