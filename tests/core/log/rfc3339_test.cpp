/*
 * Checks the conversion between clock times and RFC 3339 text in both directions. One formatter
 * writes a fixed six fraction digits, the other only as many as the value needs, and the parser
 * accepts offsets and fractions but yields nullopt for malformed text. The tables concentrate on
 * the edges: times before 1970, leap days and years beyond the range of the clock.
 */
#include "core/base/rfc3339.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zelto::core {
namespace {

using namespace std::chrono;

// One nanosecond before the epoch shows why rounding goes down: cutting towards zero would give
// 1970-01-01T00:00:00, a later time than the input.
TEST(FormatRfc3339Micros, writes_utc_with_six_fraction_digits) {
  struct Case {
    system_clock::time_point time;
    std::string text;
  };
  // Any part finer than the clock's tick is cut off by the cast.
  const auto at = [](year_month_day date, nanoseconds since_midnight) {
    return system_clock::time_point(
        duration_cast<system_clock::duration>(sys_days(date).time_since_epoch() + since_midnight));
  };
  const std::vector<Case> cases{
      {system_clock::time_point{}, "1970-01-01T00:00:00.000000Z"},
      {at(2026y / 12 / 21, 8h + 33min + 53s + 123456us), "2026-12-21T08:33:53.123456Z"},
      {at(2024y / 2 / 29, 23h + 59min + 59s + 999999us), "2024-02-29T23:59:59.999999Z"},
      {at(2000y / 1 / 1, 5us), "2000-01-01T00:00:00.000005Z"},
      // Rounds down, never up into the next second.
      {at(2030y / 6 / 30, 59s + 999999999ns), "2030-06-30T00:00:59.999999Z"},
      // Before 1970 rounding down must not move the time forward.
      {system_clock::time_point{} - 1ns, "1969-12-31T23:59:59.999999Z"},
      {system_clock::time_point{} - 1500us, "1969-12-31T23:59:59.998500Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_rfc3339_micros(c.time), c.text);
  }
}

TEST(ParseRfc3339, reads_any_offset_and_fraction_and_keeps_far_times_on_their_side) {
  struct Case {
    const char* text;
    std::optional<system_clock::time_point> time;
  };
  const auto at = [](sys_days day, nanoseconds since_midnight) {
    return system_clock::time_point(
        duration_cast<system_clock::duration>(day.time_since_epoch() + since_midnight));
  };
  // The offset is subtracted to reach UTC: 10:00:00.25 at +03:00 is 07:00:00.25, and 07:00 at
  // -00:30 is 07:30. A leap second, written as :60, is read as second 59.
  const std::vector<Case> cases{
      {"1970-01-01T00:00:00Z", system_clock::time_point{}},
      {"2025-03-01T10:00:00.25+03:00", at(sys_days(2025y / 3 / 1), 7h + 250ms)},
      {"2025-03-01t07:00:00z", at(sys_days(2025y / 3 / 1), 7h)},
      {"2025-03-01 07:00:00-00:30", at(sys_days(2025y / 3 / 1), 7h + 30min)},
      {"2016-12-31T23:59:60Z", at(sys_days(2016y / 12 / 31), 23h + 59min + 59s)},
      // Past what the clock can hold: the latest and the earliest time, never wrapped round.
      {"9999-12-31T23:59:59.999Z", system_clock::time_point::max()},
      {"0001-01-01T00:00:00Z", system_clock::time_point::min()},
      {"2025-02-29T00:00:00Z", std::nullopt},
      {"2025-01-01T00:00:00", std::nullopt},
      {"2025-01-01T24:00:00Z", std::nullopt},
      {"2025-01-01T00:00:00.Z", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_rfc3339(c.text), c.time) << c.text;
  }
}

// Trailing zeros are dropped, so 250 ms is written as .25, and a whole second has no point at all.
TEST(FormatRfc3339Utc, writes_seconds_and_only_the_nanoseconds_that_count) {
  const sys_days day = 2025y / March / 1;
  EXPECT_EQ(format_rfc3339_utc(day + 10h), "2025-03-01T10:00:00Z");
  EXPECT_EQ(format_rfc3339_utc(day + 10h + 250ms), "2025-03-01T10:00:00.25Z");
  // Half a second before the epoch, the fraction still counts forward from the start of its
  // second, giving 59.5.
  EXPECT_EQ(format_rfc3339_utc(sys_days(1969y / December / 31) + 23h + 59min + 59s + 500ms),
            "1969-12-31T23:59:59.5Z");
}

}  // namespace
}  // namespace zelto::core
