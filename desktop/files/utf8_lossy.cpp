/*
 * Copies each valid run that GLib finds, then deals with the single byte that stopped it, until
 * the input is used up.
 */
#include "desktop/files/utf8_lossy.hpp"

#include <glib.h>

namespace zelto::desktop {

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const gchar* end = nullptr;
    g_utf8_validate_len(bytes.data(), bytes.size(), &end);
    const auto good = static_cast<std::size_t>(end - bytes.data());
    out.append(bytes.substr(0, good));
    bytes.remove_prefix(good);
    if (bytes.empty()) break;
    // GLib stops at a NUL, which is well-formed UTF-8.
    out.append(bytes.front() == '\0' ? std::string_view("\0", 1)
                                     : std::string_view("\xEF\xBF\xBD"));
    // Going one byte at a time, a truncated "\xE2\x82" becomes two U+FFFD.
    bytes.remove_prefix(1);
  }
  return out;
}

}  // namespace zelto::desktop
