/*
 * Decodes UTF-8 one scalar value at a time to trim and scan text, counts characters from the bytes
 * alone, and leaves lower-casing to ICU. The decoder expects well-formed input, so the UTF-8 check
 * has to come first; its own bounds test only keeps a cut-off last character from being read past
 * the end.
 */
#include "chat-e2e/formats/text_rules.hpp"

#include <unicode/ucasemap.h>

#include <cstdint>
#include <memory>

namespace zelto::chat_e2e {
namespace {

// The next scalar value of well-formed UTF-8, and its length in bytes.
char32_t decode(std::string_view text, std::size_t at, std::size_t& length) {
  // Where char is signed, a byte from 0x80 up would be negative and pass for ASCII without this
  // cast.
  const auto lead = static_cast<std::uint8_t>(text[at]);
  length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  if (at + length > text.size()) {
    length = 1;
    return 0xfffd;
  }
  // The mask drops the length bits of the lead. For d9 85, length is 2, d9 & 1f is 19, and 19 << 6
  // | 05 gives U+0645.
  char32_t value = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    value = value << 6 | (static_cast<std::uint8_t>(text[at + i]) & 0x3f);
  }
  return value;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
         c == 0x3000;
}

template <class Test>
bool any_of(std::string_view text, Test test) {
  // The test runs decode, which sets length before the loop adds it to at.
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    if (test(decode(text, at, length))) return true;
  }
  return false;
}

}  // namespace

std::size_t text_characters(std::string_view text) {
  std::size_t count = 0;
  // Every byte but a continuation byte (10xxxxxx) begins a character.
  for (char byte : text) count += (static_cast<std::uint8_t>(byte) & 0xc0) != 0x80;
  return count;
}

std::string_view text_trim(std::string_view text) {
  std::size_t begin = 0, length = 0;
  while (begin < text.size() && is_white_space(decode(text, begin, length))) begin += length;
  std::size_t end = text.size();
  while (end > begin) {
    // Back up from the last byte to its character's lead. For 61 c2 a0, start goes from 2 to 1,
    // U+00A0 is decoded and end becomes 1.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<std::uint8_t>(text[start]) & 0xc0) == 0x80) --start;
    if (!is_white_space(decode(text, start, length))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool text_blank(std::string_view text) { return text_trim(text).empty(); }

bool text_has_control(std::string_view text) {
  return any_of(text, [](char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); });
}

bool text_has_bidi_format(std::string_view text) {
  return any_of(text, [](char32_t c) {
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
  });
}

bool text_has_white_space(std::string_view text) { return any_of(text, is_white_space); }

std::string text_lower(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: no language's special rules, final sigma by context.
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                           ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  std::string out(text.size() * 3 + 4, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t length =
        ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU still returns the length it needs, so the second attempt has room.
      out.resize(static_cast<std::size_t>(length));
      continue;
    }
    // A result that exactly fills the buffer sets only a not-terminated warning, which U_FAILURE
    // does not count.
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::string(text);
}

}  // namespace zelto::chat_e2e
