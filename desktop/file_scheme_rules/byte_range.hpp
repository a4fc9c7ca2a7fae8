#pragma once
// The Range header of a request against a known size: a single byte range, or nothing usable.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/base/error.hpp"

namespace zelto::desktop {

enum class DecimalError { invalid_digit, overflow };

// An unsigned decimal: one optional leading "+", then digits only, overflow checked.
core::Result<std::uint64_t, DecimalError> files_parse_decimal(std::string_view text);

struct NoRange {
  friend bool operator==(const NoRange&, const NoRange&) = default;
};
// Both offsets inclusive: start <= end < size.
struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};
struct InvalidRange {
  friend bool operator==(const InvalidRange&, const InvalidRange&) = default;
};
using RangeOutcome = std::variant<NoRange, ByteRange, InvalidRange>;

// None without a header; invalid for anything malformed, several ranges, a range past the end
// or an empty body; otherwise the range, its end cut to the last byte.
RangeOutcome files_range_parse(std::optional<std::string_view> header, std::uint64_t size);

}  // namespace zelto::desktop
