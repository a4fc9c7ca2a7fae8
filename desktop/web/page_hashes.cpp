/*
 * Scans a page with plain string searches for the text inside its inline elements, and encodes the
 * SHA-256 of a text as a quoted policy source; bodies keep the page's exact bytes, since a changed
 * byte would change the hash.
 */
#include "desktop/web/page_hashes.hpp"

#include <openssl/evp.h>

#include <algorithm>

#include "base/ascii_case.hpp"
#include "base/sha256.hpp"

namespace zelto::desktop::web {

std::string policy_hash(std::string_view text) {
  const base::Sha256Digest digest =
      base::sha256({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  // Base64 takes four characters for each three bytes begun, and EVP_EncodeBlock adds a NUL: 32
  // bytes give 4 * 11 + 1 = 45.
  unsigned char encoded[4 * ((base::sha256_bytes + 2) / 3) + 1];
  EVP_EncodeBlock(encoded, digest.data(), base::sha256_bytes);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded)) + "'";
}

std::vector<std::string> inline_bodies(const std::string& page, std::string_view tag) {
  std::vector<std::string> bodies;
  // Searched in place of the page so that tags match in either case; lowering keeps the length, so
  // offsets found here also cut `page`.
  const std::string folded = base::ascii_lower(page);
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag);
  for (std::size_t at = folded.find(open); at != std::string::npos;
       at = folded.find(open, at + 1)) {
    const char next = at + open.size() < folded.size() ? folded[at + open.size()] : '\0';
    // The name must end here, or "<script" would also match a longer element name.
    if (next != '>' && next != ' ' && next != '\t' && next != '\n' && next != '\r') continue;
    const std::size_t tag_end = folded.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string attributes = folded.substr(at, tag_end - at);
    const std::size_t end = folded.find(close, tag_end);
    if (end == std::string::npos) break;
    if (tag == "script" && attributes.find(" src") != std::string::npos) continue;
    std::string body = page.substr(tag_end + 1, end - tag_end - 1);
    if (!body.empty()) bodies.push_back(std::move(body));
  }
  return bodies;
}

}  // namespace zelto::desktop::web
