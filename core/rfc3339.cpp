/*
 * Splits a time point into a UTC calendar date and a time of day, both cut from one value floored
 * to microseconds, and prints them at fixed width.
 */
#include "core/rfc3339.hpp"

#include <cstdio>

namespace zelto::core {

std::string format_rfc3339_micros(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto micros = floor<microseconds>(time);
  // Flooring keeps the remainder from zero up to 24 hours: one microsecond before 1970 gives
  // 1969-12-31 and 23:59:59.999999.
  const auto day = floor<days>(micros);
  const year_month_day date{day};
  const hh_mm_ss clock{micros - day};

  char text[40];
  const int length = std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%06lldZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()),
      static_cast<long long>(clock.subseconds().count()));
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace zelto::core
