/*
 * Fixes the text of a log line byte for byte, from timestamp and padded level to target, message
 * and fields. Most tests go through a helper that formats a record at one fixed time without
 * colour and compare the whole string, so any change of spacing, quoting or escaping shows up.
 * Messages and field values follow different rules: a value is quoted when it needs it, while a
 * message is only escaped. The coloured form is checked against the plain one by stripping its
 * colour codes.
 */
#include "core/base/log_line.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace zelto::core {
namespace {

using namespace std::chrono;

// The cast is needed because the tick of system_clock differs between standard libraries, and a
// conversion to a coarser tick does not happen implicitly.
system_clock::time_point fixed_time() {
  return system_clock::time_point(duration_cast<system_clock::duration>(
      sys_days(2026y / 12 / 21).time_since_epoch() + 8h + 33min + 53s + 123456us));
}

// The record only views the fields; the array behind the initializer list lives until the caller's
// full expression ends, which is long enough because the formatted line is returned as a string of
// its own.
std::string plain_line(LogLevel level, std::string_view target, std::string_view message,
                       std::initializer_list<LogField> fields = {}) {
  return format_log_line({fixed_time(), level, target, message, {fields.begin(), fields.size()}},
                         false);
}

// Matches only sequences that end in "m". Another escape, such as the erase-line code "\x1b[2K",
// stays in the text, which lets callers notice one that slipped through.
std::string strip_sgr(const std::string& text) {
  static const std::regex sgr("\x1b\\[[0-9;]*m");
  return std::regex_replace(text, sgr, "");
}

TEST(LogLine, plain_line_has_the_exact_layout) {
  EXPECT_EQ(plain_line(LogLevel::info, "zelto::core::api", "request sent",
                       {{"method", "GET"}, {"attempt", 2}, {"ok", true}, {"path", "/a b"}}),
            "2026-12-21T08:33:53.123456Z  INFO zelto::core::api: request sent method=GET "
            "attempt=2 ok=true path=\"/a b\"\n");
}

TEST(LogLine, level_is_right_aligned_in_five_columns) {
  struct Case {
    LogLevel level;
    std::string_view text;
  };
  for (const Case& c : std::vector<Case>{{LogLevel::trace, "TRACE"},
                                         {LogLevel::debug, "DEBUG"},
                                         {LogLevel::info, " INFO"},
                                         {LogLevel::warn, " WARN"},
                                         {LogLevel::error, "ERROR"}}) {
    // One space separates the time from the level column, so the padded " INFO" shows up as two
    // spaces after the "Z".
    EXPECT_EQ(plain_line(c.level, "t", "m"),
              "2026-12-21T08:33:53.123456Z " + std::string(c.text) + " t: m\n");
  }
}

TEST(LogLine, field_values_are_written_by_kind) {
  struct Case {
    LogField field;
    std::string written;
  };
  // An empty value, a blank, an equals sign, a quote, a backslash or a line break brings on the
  // quotes, so that key=value pairs can still be told apart; other UTF-8 text stays bare. The long
  // negative number is one beyond 2^53 in size and would change if it passed through a double, and
  // the largest unsigned 64-bit value would not fit a signed one.
  const std::vector<Case> cases{
      {{"v", "plain"}, "v=plain"},
      {{"v", std::string_view("ünïcode✓")}, "v=ünïcode✓"},
      {{"v", ""}, "v=\"\""},
      {{"v", "two words"}, "v=\"two words\""},
      {{"v", "a=b"}, "v=\"a=b\""},
      {{"v", "say \"hi\""}, "v=\"say \\\"hi\\\"\""},
      {{"v", "C:\\dir"}, "v=\"C:\\\\dir\""},
      {{"v", "a\nb"}, "v=\"a\\nb\""},
      {{"v", -42}, "v=-42"},
      {{"v", std::numeric_limits<std::uint64_t>::max()}, "v=18446744073709551615"},
      {{"v", std::int64_t{-9007199254740993}}, "v=-9007199254740993"},
      {{"v", false}, "v=false"},
      {{"v", 0.5}, "v=0.5"},
      {{"v", 1e21}, "v=1e+21"},
  };
  for (const Case& c : cases) {
    const std::string line = plain_line(LogLevel::info, "t", "m", {c.field});
    EXPECT_EQ(line, "2026-12-21T08:33:53.123456Z  INFO t: m " + c.written + "\n");
  }
}

TEST(LogLine, control_characters_and_stray_bytes_are_escaped) {
  struct Case {
    std::string raw;
    std::string written;
  };
  const std::vector<Case> cases{
      {"line\nnext", "line\\nnext"},
      {"a\rb", "a\\rb"},
      {"tab\there", "tab\\there"},
      {"\x1b[31mred", "\\u{1b}[31mred"},
      {std::string("nul\0x", 5), "nul\\u{0}x"},
      {"del\x7f", "del\\u{7f}"},
      {"next line \xc2\x85 c1", "next line \\u{85} c1"},
      {"sep \xe2\x80\xa8 para \xe2\x80\xa9", "sep \\u{2028} para \\u{2029}"},
      {"stray \xff byte \x9b", "stray \\x{ff} byte \\x{9b}"},
      {"keeps ünïcode and back\\slash", "keeps ünïcode and back\\slash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_line(LogLevel::warn, "t", c.raw),
              "2026-12-21T08:33:53.123456Z  WARN t: " + c.written + "\n");
  }
}

// Line breaks are planted in the target, the message, a field name and a field value, since each
// of them reaches the output.
TEST(LogLine, nothing_in_a_record_can_start_a_second_line) {
  const std::string forged =
      "ok\n2026-12-21T08:33:53.123456Z ERROR zelto: forged\r\x1b[2K\xc2\x85\xe2\x80\xa8";
  const std::string line =
      format_log_line({fixed_time(), LogLevel::info, "zelto\ncore", forged,
                       std::vector<LogField>{{"value", forged}, {std::string_view("na\nme"), 1}}},
                      true);
  // The first newline must also be the last byte, which proves there is exactly one.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  EXPECT_EQ(line.find("\xc2\x85"), std::string::npos) << line;
  EXPECT_EQ(line.find("\xe2\x80\xa8"), std::string::npos) << line;
  // The only escape codes left are the logger's own colours.
  EXPECT_EQ(strip_sgr(line).find('\x1b'), std::string::npos) << line;
}

TEST(LogLine, colour_adds_only_sgr_codes) {
  const std::vector<LogField> fields{{"n", 1}, {"s", "x y"}};
  for (LogLevel level :
       {LogLevel::error, LogLevel::warn, LogLevel::info, LogLevel::debug, LogLevel::trace}) {
    const LogRecord record{fixed_time(), level, "zelto::desktop", "shown", fields};
    const std::string plain = format_log_line(record, false);
    const std::string coloured = format_log_line(record, true);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    EXPECT_NE(coloured.find("\x1b["), std::string::npos);
    EXPECT_NE(coloured, plain);
    // Removing the codes must give back the plain line exactly, so colour may not alter padding,
    // spaces or escaping.
    EXPECT_EQ(strip_sgr(coloured), plain);
  }
}

TEST(LogLine, colour_dims_time_and_target_and_colours_the_level) {
  const std::string line = format_log_line({fixed_time(), LogLevel::error, "zelto", "m", {}}, true);
  // Bold and the choice among colours 31 to 37 are left open, but each coloured part must be reset
  // before the space that follows it. The colon belongs to the dimmed target.
  static const std::regex layout(
      "\x1b\\[2m2026-12-21T08:33:53\\.123456Z\x1b\\[0m "
      "\x1b\\[(1;)?3[1-7]mERROR\x1b\\[0m "
      "\x1b\\[2mzelto:\x1b\\[0m m\n");
  EXPECT_TRUE(std::regex_match(line, layout)) << line;
}

}  // namespace
}  // namespace zelto::core
