/*
 * Reads a small file whole and replaces one by way of a temporary file. The new bytes are written,
 * flushed and checked before the rename, so a failed write leaves the old file in place.
 */
#include "desktop/settings_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace zelto::desktop {

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Only a read error counts here; an empty file gives an empty text, not none.
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

core::Result<void, std::string> replace_file(const std::filesystem::path& file,
                                             const std::filesystem::path& temporary,
                                             std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return core::fail("cannot create " + file.parent_path().string() + ": " + ec.message());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return core::fail("cannot write " + temporary.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a late write error, such as a full disk, into the stream state before it is
    // tested.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temporary, ec);
      return core::fail("cannot write " + temporary.string());
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // The message is built first because the removal below overwrites ec.
    std::string message = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temporary, ec);
    return core::fail(std::move(message));
  }
  return {};
}

}  // namespace zelto::desktop
