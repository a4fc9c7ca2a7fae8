#include "base/uuid_text.hpp"

#include "base/ascii_case.hpp"
#include "base/hex.hpp"

namespace zelto::base {

namespace {

constexpr std::string_view urn_prefix = "urn:uuid:";
constexpr std::size_t hyphenated_size = 36;

// Each byte's value as a hexadecimal digit, -1 for any other byte: a table, as UUIDs are parsed
// for every row a search or a list reads.
constexpr std::array<std::int8_t, 256> hex_values = [] {
  std::array<std::int8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[c] = static_cast<std::int8_t>(hex_digit_value(static_cast<char>(c)));
  }
  return values;
}();

// Where each byte's two digits start in the hyphenated 8-4-4-4-12 form.
constexpr std::array<std::uint8_t, 16> hyphenated_byte_at = {0,  2,  4,  6,  9,  11, 14, 16,
                                                             19, 21, 24, 26, 28, 30, 32, 34};

// 32 hex digits, with hyphens at the four positions of the 36-character form when hyphenated.
std::optional<UuidBytes> parse_digits(std::string_view text, bool hyphenated) {
  if (hyphenated && (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')) {
    return std::nullopt;
  }
  UuidBytes bytes{};
  int invalid = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t at = hyphenated ? hyphenated_byte_at[i] : 2 * i;
    const int high = hex_values[static_cast<unsigned char>(text[at])];
    const int low = hex_values[static_cast<unsigned char>(text[at + 1])];
    invalid |= high | low;
    bytes[i] = static_cast<std::uint8_t>((high & 0xF) << 4 | (low & 0xF));
  }
  if (invalid < 0) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<UuidBytes> uuid_parse(std::string_view text) {
  if (text.size() == 32) return parse_digits(text, false);
  if (text.size() == hyphenated_size) return parse_digits(text, true);
  if (text.size() == hyphenated_size + 2 && text.front() == '{' && text.back() == '}') {
    return parse_digits(text.substr(1, hyphenated_size), true);
  }
  if (text.size() == urn_prefix.size() + hyphenated_size && ascii_istarts_with(text, urn_prefix)) {
    return parse_digits(text.substr(urn_prefix.size()), true);
  }
  return std::nullopt;
}

std::string uuid_text(const UuidBytes& bytes) {
  std::string text;
  text.reserve(hyphenated_size);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    char digits[2];
    hex_lower_to({&bytes[i], 1}, digits);
    text.append(digits, 2);
  }
  return text;
}

}  // namespace zelto::base
