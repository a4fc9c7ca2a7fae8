/*
 * Gives the server its time in whole seconds, from the system clock or from a fixed moment, and
 * converts times to and from text. `stamp_time` builds on `now` and remembers the last stamp, so
 * that stamps from one clock strictly increase.
 */
#include "tests/fake_server/server_clock.hpp"

#include <charconv>
#include <cstdio>

namespace zelto::fake {
namespace {

// Reads exactly `count` characters as a number: digits("2024-05-07", 5, 2) is 5. Text that is too
// short or holds another character in that span gives nothing.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
  if (error != std::errc() || end != text.data() + at + count) return std::nullopt;
  return value;
}

}  // namespace

void ServerClock::set(ServerTime at) {
  std::lock_guard lock(mutex_);
  fixed_ = at;
}

// On a clock that still follows the system time, this fixes it at the present moment plus `by`;
// from then on it stands still until moved again.
void ServerClock::advance(std::chrono::seconds by) {
  std::lock_guard lock(mutex_);
  fixed_ = (fixed_ ? *fixed_
                   : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())) +
           by;
}

ServerTime ServerClock::now() const {
  std::lock_guard lock(mutex_);
  if (fixed_) return *fixed_;
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

ServerTime ServerClock::stamp_time() {
  // `now` locks the mutex itself, so it must be called before the lock below is taken.
  ServerTime at = now();
  std::lock_guard lock(mutex_);
  // Three stamps within 10:00:00 come out as 10:00:00, 10:00:01 and 10:00:02. A clock set back
  // also continues from the last stamp.
  if (last_ && at <= *last_) at = *last_ + std::chrono::seconds(1);
  last_ = at;
  return at;
}

std::string ServerClock::stamp() { return server_time_text(stamp_time()); }

std::string server_time_text(ServerTime at) {
  const auto day = std::chrono::floor<std::chrono::days>(at);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{at - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()));
  return text;
}

std::optional<ServerTime> server_time_read(std::string_view text) {
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  const auto second = digits(text, 17, 2);
  // The six reads come first: once the seconds at 17 and 18 are there, the text has at least 19
  // characters and the separators can be indexed.
  if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != 't') || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  std::size_t at = 19;
  // Fractions of a second are skipped, not rounded: 12:30:00.9 reads as 12:30:00.
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  std::chrono::minutes offset{0};
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const auto hours = digits(text, at + 1, 2);
    const auto minutes = digits(text, at + 4, 2);
    if (!hours || !minutes || at + 3 >= text.size() || text[at + 3] != ':') return std::nullopt;
    offset = std::chrono::hours(*hours) + std::chrono::minutes(*minutes);
    if (text[at] == '-') offset = -offset;
    // Sign, two digits, colon and two digits make six characters.
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // Second 60 is let through for leap seconds and runs over into the next minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  // The offset is subtracted to reach UTC: 12:30:00+02:00 becomes 10:30:00, and 12:30:00-02:00
  // becomes 14:30:00.
  return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
         std::chrono::seconds(*second) - offset;
}

}  // namespace zelto::fake
