/*
 * Copies in a single pass to a separate string, so ampersands it writes are not escaped again;
 * quotes and UTF-8 bytes pass unchanged.
 */
#include "desktop/notify/notify_markup.hpp"

namespace zelto::desktop {

std::string notify_escape_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace zelto::desktop
