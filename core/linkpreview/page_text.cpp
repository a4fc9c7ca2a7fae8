/*
 * Turns raw page text into display text in two separate passes. `linkpreview_decode_references`
 * copies its input and replaces what `reference_text` recognises; `linkpreview_clean_text` then
 * walks the code points, drops controls, joins white space and cuts to the limit. Decoding has to
 * come first, because a reference such as "&#10;" can itself yield white space or a control
 * character that cleaning must see.
 */
#include "core/linkpreview/page_text.hpp"

#include <array>
#include <cstdint>

#include "base/hex.hpp"
#include "base/utf8_valid.hpp"
#include "core/base/text_trim.hpp"
#include "core/linkpreview/utf8_append.hpp"

namespace zelto::linkpreview {

using base::utf8_decode_at;
using base::Utf8Sequence;
using core::is_unicode_white_space;
namespace {

// The ";" must come within this many bytes from the "&".
constexpr std::size_t reference_reach_bytes = 12;
constexpr std::string_view ellipsis = "\xE2\x80\xA6";

struct NamedReference {
  std::string_view name;
  std::string_view text;
};

// Matched whole and by case, so "&AMP;" stays as written.
constexpr auto named_references = std::to_array<NamedReference>({
    {"lt", "<"},
    {"gt", ">"},
    {"amp", "&"},
    {"quot", "\""},
    {"apos", "'"},
    {"nbsp", " "},
    {"mdash", "\xE2\x80\x94"},
    {"ndash", "\xE2\x80\x93"},
    {"laquo", "\xC2\xAB"},
    {"raquo", "\xC2\xBB"},
    {"lsquo", "\xE2\x80\x98"},
    {"rsquo", "\xE2\x80\x99"},
    {"ldquo", "\xE2\x80\x9C"},
    {"rdquo", "\xE2\x80\x9D"},
    {"hellip", "\xE2\x80\xA6"},
});

int digit_value(char c, int radix) {
  const int value = base::hex_digit_value(c);
  // Refuses hexadecimal letters in decimal numbers: "a" is 10, which is not below a radix of 10.
  return value < radix ? value : -1;
}

// The text between "&#" and ";": decimal, or hexadecimal after "x" or "X", with one optional
// "+" before the digits.
std::optional<char32_t> numeric_reference(std::string_view body) {
  int base = 10;
  if (!body.empty() && (body.front() == 'x' || body.front() == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  if (body.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : body) {
    const int digit = digit_value(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so `value` is below 2^32 before the next multiplication and cannot
    // overflow 64 bits, however many digits follow.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // Surrogates and values past the last code point are refused, as `append_utf8` requires;
  // "&#xD83D;" therefore stays as written.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

std::optional<std::string> reference_text(std::string_view body) {
  if (body.starts_with('#')) {
    const auto c = numeric_reference(body.substr(1));
    if (!c) return std::nullopt;
    std::string out;
    append_utf8(out, *c);
    return out;
  }
  for (const auto& named : named_references) {
    if (named.name == body) return std::string(named.text);
  }
  return std::nullopt;
}

bool is_dropped(char32_t c) {
  if (c >= 0x202A && c <= 0x202E) return true;  // embeddings and overrides
  if (c >= 0x2066 && c <= 0x2069) return true;  // isolates
  // Must come before the control range: tab and line feed lie in it, but have to survive to become
  // a space.
  if (is_unicode_white_space(c)) return false;
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string linkpreview_decode_references(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t pos = 0;
  while (pos < raw.size()) {
    const auto amp = raw.find('&', pos);
    if (amp == std::string_view::npos) break;
    out.append(raw.substr(pos, amp - pos));
    // The window includes the "&", so the body between "&" and ";" has at most 10 bytes.
    const auto semicolon = raw.substr(amp, reference_reach_bytes).find(';');
    if (semicolon != std::string_view::npos) {
      if (auto text = reference_text(raw.substr(amp + 1, semicolon - 1))) {
        out.append(*text);
        // Continues after the ";" without rereading the output, so "&amp;lt;" becomes "&lt;" and
        // not "<".
        pos = amp + semicolon + 1;
        continue;
      }
    }
    // Only the "&" is passed, so a reference right behind it is still found: "&&lt;" gives "&<".
    out.push_back('&');
    pos = amp + 1;
  }
  if (pos < raw.size()) out.append(raw.substr(pos));
  return out;
}

std::optional<std::string> linkpreview_clean_text(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  std::size_t cut_at = std::string::npos;  // where the first `limit` - 1 characters end
  bool space_pending = false;
  auto add = [&](std::string_view piece) {
    // With a limit of 5, "abcdefg" sets `cut_at` to 4 before "e" is added and ends as "abcd" plus
    // the ellipsis; "abcde" is kept whole.
    if (characters + 1 == limit) cut_at = out.size();
    out.append(piece);
    ++characters;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const base::Utf8Sequence seq = base::utf8_decode_at(text, pos);
    const std::size_t length = seq.length == 0 ? 1 : seq.length;
    const std::string_view bytes = text.substr(pos, length);
    pos += length;
    if (seq.length == 0) {
      // Not text from the page decoder; read it as the replacement it would have been.
      if (space_pending) add(" ");
      space_pending = false;
      add("\xEF\xBF\xBD");
      continue;
    }
    if (is_dropped(seq.code_point)) continue;
    if (is_unicode_white_space(seq.code_point)) {
      // Nothing is pending before the first kept character, and a space is written only when
      // another character follows, so both ends come out trimmed.
      space_pending = characters > 0;
      continue;
    }
    if (space_pending) add(" ");
    space_pending = false;
    add(bytes);
  }
  if (characters == 0) return std::nullopt;
  if (characters > limit) {
    // With a limit of 0 `cut_at` is never set and must not be used; only the ellipsis remains.
    out.resize(limit == 0 ? 0 : cut_at);
    out.append(ellipsis);
  }
  return out;
}

}  // namespace zelto::linkpreview
