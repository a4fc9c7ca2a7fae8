/*
 * Copies the identity into a string one UTF-8 sequence at a time, replacing bytes that begin no
 * valid one.
 */
#include "chat-e2e/client/credential_text.hpp"

#include <cstdint>
#include <string_view>

#include "base/utf8_valid.hpp"

namespace zelto::chat_e2e {

std::string credential_text(const mls::Credential& credential) {
  const std::string_view raw(reinterpret_cast<const char*>(credential.identity.data()),
                             credential.identity.size());
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    const auto lead = static_cast<std::uint8_t>(raw[i]);
    // Judged from the lead byte alone; a stray 0x80 counts as 2 and then fails the validity test.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    const std::string_view piece = raw.substr(i, length);
    if (piece.size() == length && base::is_valid_utf8(piece)) {
      out += piece;
      i += length;
    } else {
      out += "\xef\xbf\xbd";
      // Skipping one byte, not `length`, keeps the letters in 0xe2 'a' 'b'.
      ++i;
    }
  }
  return out;
}

}  // namespace zelto::chat_e2e
