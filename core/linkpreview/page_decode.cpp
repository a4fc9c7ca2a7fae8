/*
 * Turns a page's bytes into UTF-8. The encoding comes from a byte order mark first, then from the
 * charset of the Content-Type, then from a charset= near the start of the page, and is UTF-8 when
 * none is found. Two encodings are handled directly in decode; the rest go through ICU to UTF-16
 * and from there to UTF-8. Unreadable bytes turn into U+FFFD rather than failing the page.
 */
#include "core/linkpreview/page_decode.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include "base/ascii_case.hpp"
#include "core/base/text_trim.hpp"
#include "core/linkpreview/encoding_label.hpp"
#include "core/linkpreview/utf8_append.hpp"

namespace zelto::linkpreview {

using core::trim_white_space;
namespace {

constexpr std::size_t charset_search_bytes = 2048;
constexpr std::string_view charset_marker = "charset=";

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The ICU converter behind an encoding of the web.
std::string_view icu_name(std::string_view encoding) {
  if (encoding == "Shift_JIS") return "windows-31j";  // the web's Shift_JIS is Microsoft's
  if (encoding == "EUC-KR") return "windows-949";
  if (encoding == "ISO-8859-8-I") return "ISO-8859-8";
  if (encoding == "IBM866") return "ibm-866";
  return encoding;
}

// Every byte ICU cannot read becomes U+FFFD; its default would give U+001A for some code pages.
void to_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                    UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  *error = U_ZERO_ERROR;
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

std::string decode_with_icu(std::string_view bytes, std::string_view encoding) {
  if (bytes.empty()) return {};
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(
      ucnv_open(std::string(icu_name(encoding)).c_str(), &error));
  if (U_FAILURE(error) || !converter) {
    // Only a converter missing from ICU's data gets here; UTF-8 is always there.
    return encoding == "UTF-8" ? std::string() : decode_with_icu(bytes, "UTF-8");
  }
  ucnv_setToUCallBack(converter.get(), &to_replacement, nullptr, nullptr, nullptr, &error);

  std::vector<UChar> utf16(bytes.size() * 2 + 16);
  const char* source = bytes.data();
  const char* source_end = bytes.data() + bytes.size();
  UChar* target = utf16.data();
  for (;;) {
    // ICU returns at once when the code passed in is already a failure, so the last round's
    // overflow must be cleared.
    error = U_ZERO_ERROR;
    // ICU moves source and target on, so a further round continues where the last one stopped. The
    // true marks the input as complete, so a sequence cut off at its end goes to the callback too.
    ucnv_toUnicode(converter.get(), &target, utf16.data() + utf16.size(), &source, source_end,
                   nullptr, true, &error);
    if (error != U_BUFFER_OVERFLOW_ERROR) break;
    // Resizing may move the buffer, so the position is kept as an offset.
    const std::size_t written = static_cast<std::size_t>(target - utf16.data());
    utf16.resize(utf16.size() * 2);
    target = utf16.data() + written;
  }
  const auto length = static_cast<int32_t>(target - utf16.data());

  std::string out;
  int32_t needed = 0;
  error = U_ZERO_ERROR;
  // This call has no room and only measures: it sets needed and reports an overflow, which is why
  // error is cleared before the second call. Unpaired surrogates become U+FFFD.
  u_strToUTF8WithSub(nullptr, 0, &needed, utf16.data(), length, 0xFFFD, nullptr, &error);
  out.resize(static_cast<std::size_t>(needed));
  error = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), needed, &needed, utf16.data(), length, 0xFFFD, nullptr, &error);
  return out;
}

std::string decode(std::string_view bytes, std::string_view encoding) {
  // Input that is not empty becomes a single U+FFFD, whatever its bytes.
  if (encoding == "replacement") return bytes.empty() ? std::string() : "\xEF\xBF\xBD";
  if (encoding == "x-user-defined") {
    std::string out;
    // ASCII stays as it is; byte 0x80 gives U+F780 and 0xFF gives U+F7FF.
    for (unsigned char b : bytes) append_utf8(out, b < 0x80 ? b : 0xF780 + (b - 0x80));
    return out;
  }
  return decode_with_icu(bytes, encoding);
}

std::string_view encoding_or_utf8(std::string_view label) {
  return encoding_for_label(label).value_or("UTF-8");
}

// Expects lower-cased text, as the marker is matched exactly. In text/html; charset="utf-8" the
// second piece matches and its quotes come off. An unknown label still ends the search as UTF-8,
// so the page's own charset is not looked at.
std::optional<std::string_view> encoding_from_content_type(std::string_view content_type) {
  while (true) {
    const auto semicolon = content_type.find(';');
    const std::string_view piece = trim_white_space(content_type.substr(0, semicolon));
    if (piece.starts_with(charset_marker)) {
      std::string_view label = piece.substr(charset_marker.size());
      while (!label.empty() && label.front() == '"') label.remove_prefix(1);
      while (!label.empty() && label.back() == '"') label.remove_suffix(1);
      return encoding_or_utf8(label);
    }
    if (semicolon == std::string_view::npos) return std::nullopt;
    content_type.remove_prefix(semicolon + 1);
  }
}

bool is_label_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Only the first 2048 bytes are searched, and the first marker in them wins, wherever it stands.
// Lower-casing lets CHARSET="Big5" match and gives the label big5, which ends at the first byte
// that is_label_byte refuses.
std::string_view encoding_from_page(std::string_view bytes) {
  std::string head = decode_with_icu(bytes.substr(0, charset_search_bytes), "UTF-8");
  head = base::ascii_lower(head);
  const auto marker = head.find(charset_marker);
  if (marker == std::string::npos) return "UTF-8";
  std::size_t pos = marker + charset_marker.size();
  while (pos < head.size() && (head[pos] == '"' || head[pos] == '\'')) ++pos;
  std::size_t end = pos;
  while (end < head.size() && is_label_byte(head[end])) ++end;
  return encoding_or_utf8(std::string_view(head).substr(pos, end - pos));
}

}  // namespace

std::string linkpreview_decode_page(std::string_view bytes, std::string_view content_type) {
  std::string_view encoding;
  if (auto named = encoding_from_content_type(content_type)) {
    encoding = *named;
  } else {
    encoding = encoding_from_page(bytes);
  }
  // A byte order mark outranks the encoding found above, and is cut off so that it does not reach
  // the text.
  if (bytes.starts_with("\xEF\xBB\xBF")) return decode(bytes.substr(3), "UTF-8");
  if (bytes.starts_with("\xFF\xFE")) return decode(bytes.substr(2), "UTF-16LE");
  if (bytes.starts_with("\xFE\xFF")) return decode(bytes.substr(2), "UTF-16BE");
  return decode(bytes, encoding);
}

}  // namespace zelto::linkpreview
