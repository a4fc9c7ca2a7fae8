/*
 * Turns a Range header into offsets that a body of known size can serve. The header is trimmed,
 * its unit and dash are checked, and each side that is present goes through the decimal parser, so
 * a letter or an overflow there makes the whole range invalid.
 */
#include "desktop/file_scheme_rules/byte_range.hpp"

#include <algorithm>
#include <limits>

#include "core/base/text_trim.hpp"

namespace zelto::desktop {

core::Result<std::uint64_t, DecimalError> files_parse_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return core::fail(DecimalError::invalid_digit);
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return core::fail(DecimalError::invalid_digit);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as the product would wrap: at 1844674407370955161 a next digit of
    // 5 still fits exactly, while 6 is refused.
    if (value > (max - digit) / 10) return core::fail(DecimalError::overflow);
    value = value * 10 + digit;
  }
  return value;
}

RangeOutcome files_range_parse(std::optional<std::string_view> header, std::uint64_t size) {
  if (!header) return NoRange{};
  constexpr std::string_view unit = "bytes=";
  const std::string_view value = core::trim_white_space(*header);
  if (!value.starts_with(unit)) return InvalidRange{};
  const std::string_view rest = value.substr(unit.size());
  // Size zero must leave here, since size - 1 below would wrap.
  if (rest.find(',') != std::string_view::npos || size == 0) return InvalidRange{};
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos) return InvalidRange{};
  const std::string_view first = core::trim_white_space(rest.substr(0, dash));
  const std::string_view second = core::trim_white_space(rest.substr(dash + 1));
  const std::uint64_t last = size - 1;

  if (first.empty()) {
    // A suffix: the last N bytes.
    if (second.empty()) return InvalidRange{};
    auto count = files_parse_decimal(second);
    if (!count || *count == 0) return InvalidRange{};
    // With size 100, "bytes=-30" gives 70 to 99, and "bytes=-500" gives 0 to 99 instead of
    // wrapping.
    return ByteRange{*count > size ? 0 : size - *count, last};
  }
  auto start = files_parse_decimal(first);
  if (!start) return InvalidRange{};
  std::uint64_t end = last;
  if (!second.empty()) {
    auto parsed = files_parse_decimal(second);
    if (!parsed) return InvalidRange{};
    end = std::min(*parsed, last);
  }
  // For size 100, "90-500" has been cut to 90 to 99 and passes, while "100-" and "50-40" fail
  // here.
  if (*start >= size || end < *start) return InvalidRange{};
  return ByteRange{*start, end};
}

}  // namespace zelto::desktop
