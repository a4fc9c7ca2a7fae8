#pragma once
// Times as RFC 3339 text: written in UTC with microseconds, e.g. "2026-12-21T08:33:53.123456Z";
// read in any offset, with or without a fraction. Also read and written as given, keeping the
// offset and the nanoseconds, where a time must keep the form the server wrote.

#include <chrono>
#include <cstdint>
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

// A time as written: seconds on the clock of its own offset, with that offset.
struct Rfc3339Time {
  std::int64_t local_seconds = 0;  // since 1970-01-01T00:00:00 on the local clock
  std::uint32_t nanos = 0;
  std::int32_t offset_minutes = 0;
};

// By the rules of `parse_rfc3339`; fraction digits past the ninth are dropped.
std::optional<Rfc3339Time> read_rfc3339(std::string_view text);
// "YYYY-MM-DDTHH:MM:SS[.nanoseconds without trailing zeros](Z|+HH:MM|-HH:MM)", Z for offset 0;
// none outside the years 0000 to 9999.
std::optional<std::string> write_rfc3339(const Rfc3339Time& time);
// `write_rfc3339` of the time in UTC.
std::optional<std::string> format_rfc3339_utc(std::chrono::system_clock::time_point time);

}  // namespace zelto::core
