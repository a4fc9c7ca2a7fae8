/*
 * Converts between clock times and text, mostly by way of Rfc3339Time, which holds local seconds,
 * nanoseconds and an offset. parse_rfc3339 reads that form, subtracts the offset and clamps to the
 * clock's range; format_rfc3339_utc fills it with offset 0 and writes it. The day arithmetic
 * between them uses 64-bit integers and treats dates before 1970 as negative counts.
 * format_rfc3339_micros stands apart and uses the chrono calendar types directly. No function
 * keeps state.
 */
#include "core/base/rfc3339.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace zelto::core {

std::string format_rfc3339_micros(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor, unlike duration_cast, rounds towards the past: one nanosecond before 1970 prints as
  // 1969-12-31T23:59:59.999999Z. It also keeps the time of day below non-negative.
  const auto micros = floor<microseconds>(time);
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

namespace {

constexpr std::int64_t seconds_per_day = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date (any year).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // therefore belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so negative years are shifted first: year -1 must fall in era
  // -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468, so the result is 0.
  return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of days_from_civil. Day 59 becomes 719527, which is day 135139 of era 4; that gives
// year 370 of the era, day 0 of it, and so 1970-03-01.
CivilDate civil_from_days(std::int64_t z) {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const auto doe = static_cast<unsigned>(z - era * 146'097);
  // Takes out the leap days passed so far before dividing by 365; without the corrections, days
  // near the end of a year would land in the next one.
  const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February move back to the calendar year they were taken from.
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
  return {y, m, d};
}

bool leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// Reads the text from left to right. digits() and take() move on only when they succeed, so a
// failed take() can be followed by a try for another character at the same place.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  std::optional<unsigned> digits(std::size_t count) {
    // at_ must not pass the end, or this unsigned subtraction would wrap.
    if (text_.size() - at_ < count) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[at_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    at_ += count;
    return value;
  }
  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  std::optional<char> peek() const {
    if (at_ < text_.size()) return text_[at_];
    return std::nullopt;
  }
  // Does no bounds check; call it only after peek() has returned a character.
  void skip() { ++at_; }
  bool done() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<Rfc3339Time> read_rfc3339(std::string_view text) {
  Cursor in(text);
  const auto year = in.digits(4);
  if (!year || !in.take('-')) return std::nullopt;
  const auto month = in.digits(2);
  if (!month || !in.take('-')) return std::nullopt;
  const auto day = in.digits(2);
  if (!day) return std::nullopt;
  if (!in.take('T') && !in.take('t') && !in.take(' ')) return std::nullopt;
  const auto hour = in.digits(2);
  if (!hour || !in.take(':')) return std::nullopt;
  const auto minute = in.digits(2);
  if (!minute || !in.take(':')) return std::nullopt;
  auto second = in.digits(2);
  if (!second) return std::nullopt;
  // The month is tested before days_in_month uses it, and `||` stops at the first true test.
  // Second 60 is let through at any minute.
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  // Only the second is lowered; a fraction is kept, so 23:59:60.5 reads as 23:59:59.5.
  if (*second == 60) second = 59;

  std::uint32_t nanos = 0;
  if (in.take('.')) {
    int count = 0;
    while (in.peek() && *in.peek() >= '0' && *in.peek() <= '9') {
      // Digits past the ninth are consumed but not added, which keeps nanos below 10^9 and within
      // 32 bits.
      if (count < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(*in.peek() - '0');
      ++count;
      in.skip();
    }
    if (count == 0) return std::nullopt;
    // Scales short fractions up to nanoseconds: ".5" holds 5 after one digit and is multiplied by
    // ten eight times, giving 500000000.
    for (int i = count; i < 9; ++i) nanos *= 10;
  }

  std::int32_t offset = 0;
  if (!in.take('Z') && !in.take('z')) {
    int sign = 0;
    if (in.take('+')) {
      sign = 1;
    } else if (in.take('-')) {
      sign = -1;
    } else {
      return std::nullopt;
    }
    const auto oh = in.digits(2);
    if (!oh || !in.take(':')) return std::nullopt;
    const auto om = in.digits(2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives -330. "-00:00" gives 0 and is
    // written back as Z.
    offset = sign * static_cast<std::int32_t>(*oh * 60 + *om);
  }
  if (!in.done()) return std::nullopt;

  Rfc3339Time time;
  // The offset is not applied here: "1970-01-01T02:00:00+02:00" gives 7200 local seconds with
  // offset 120, and parse_rfc3339 subtracts to reach 0.
  time.local_seconds = days_from_civil(*year, *month, *day) * seconds_per_day + *hour * 3600 +
                       *minute * 60 + *second;
  time.nanos = nanos;
  time.offset_minutes = offset;
  return time;
}

std::optional<std::string> write_rfc3339(const Rfc3339Time& time) {
  std::int64_t days = time.local_seconds / seconds_per_day;
  std::int64_t of_day = time.local_seconds % seconds_per_day;
  // `/` and `%` truncate towards zero, so times before 1970 need a borrow: -1 second becomes day
  // -1 and second 86399, or 1969-12-31T23:59:59.
  if (of_day < 0) {
    of_day += seconds_per_day;
    --days;
  }
  const CivilDate date = civil_from_days(days);
  if (date.year < 0 || date.year > 9999) return std::nullopt;

  char buffer[48];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d",
                             static_cast<int>(date.year), date.month, date.day,
                             static_cast<int>(of_day / 3600), static_cast<int>(of_day / 60 % 60),
                             static_cast<int>(of_day % 60));
  std::string text(buffer, static_cast<std::size_t>(length));
  // A nonzero nanos has a nonzero digit, so trimming stops before the dot: 120000000 becomes
  // ".12". The value must be below 10^9, or more than nine digits would be printed.
  if (time.nanos != 0) {
    length = std::snprintf(buffer, sizeof buffer, ".%09u", time.nanos);
    std::string fraction(buffer, static_cast<std::size_t>(length));
    while (fraction.back() == '0') fraction.pop_back();
    text += fraction;
  }
  if (time.offset_minutes == 0) {
    text += 'Z';
  } else {
    // The sign is written separately because -30 / 60 is 0 and would lose it; -30 gives "-00:30".
    const int minutes = time.offset_minutes < 0 ? -time.offset_minutes : time.offset_minutes;
    length = std::snprintf(buffer, sizeof buffer, "%c%02d:%02d",
                           time.offset_minutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
    text.append(buffer, static_cast<std::size_t>(length));
  }
  return text;
}

std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text) {
  using namespace std::chrono;
  const std::optional<Rfc3339Time> written = read_rfc3339(text);
  if (!written) return std::nullopt;
  // Whole seconds cannot overflow for any four-digit year; the clock's own ticks can (years past
  // 2262 or before 1677), so such times stand at the end of the clock's range instead of
  // wrapping round to the other side of it.
  const sys_seconds time{seconds(written->local_seconds - written->offset_minutes * 60)};
  constexpr auto latest = floor<seconds>(system_clock::time_point::max());
  constexpr auto earliest = ceil<seconds>(system_clock::time_point::min());
  // `>=` also catches the clock's last, partial second, where adding the fraction could overflow.
  if (time >= latest) return system_clock::time_point::max();
  if (time < earliest) return system_clock::time_point::min();
  // The range is already checked, so the cast to clock ticks fits. Fraction digits finer than a
  // tick are cut off.
  return time_point_cast<system_clock::duration>(time) +
         duration_cast<system_clock::duration>(nanoseconds(written->nanos));
}

std::optional<std::string> format_rfc3339_utc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since = time.time_since_epoch();
  auto secs = duration_cast<seconds>(since);
  auto nanos = duration_cast<nanoseconds>(since - secs);
  // duration_cast truncates towards zero, so a time before 1970 can leave a negative rest, which
  // the unsigned nanos field cannot hold. A quarter second before 1970 becomes second -1 with
  // 750000000 nanoseconds.
  if (nanos.count() < 0) {
    nanos += seconds(1);
    secs -= seconds(1);
  }
  Rfc3339Time utc;
  utc.local_seconds = secs.count();
  utc.nanos = static_cast<std::uint32_t>(nanos.count());
  return write_rfc3339(utc);
}

}  // namespace zelto::core
