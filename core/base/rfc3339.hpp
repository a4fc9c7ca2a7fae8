#pragma once
// Times as RFC 3339 text: written in UTC with microseconds, e.g. "2026-12-21T08:33:53.123456Z";
// read in any offset, with or without a fraction.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::core {

// Rounds down to the microsecond (also before 1970, so a time never shows as later than it is).
std::string format_rfc3339_micros(std::chrono::system_clock::time_point time);

// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" ('t' and 'z' too, a space for 'T'); a
// leap second reads as the second before it. None for any other text or an impossible date.
// A time beyond the clock's range reads as the clock's latest or earliest time.
std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text);

}  // namespace zelto::core
