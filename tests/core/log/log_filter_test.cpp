/*
 * Pins how a string of comma-separated directives decides which log records pass, by level and
 * target. A table of cases drives one parameterized test: each case builds a filter from an
 * environment value and puts a list of probes to it. Two probe lists are shared, one for values
 * that end up as plain info and one for values that let nothing through. The remaining tests call
 * the parser directly, for the error it reports and for the most verbose level a filter can pass.
 */
#include "core/base/log_filter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zelto::core {
namespace {

// One question to a filter: whether a record of this level from this target gets through.
struct Probe {
  LogLevel level;
  std::string target;
  bool passes;
};

struct FilterCase {
  std::string name;
  std::optional<std::string> qz_log;  // none: unset
  std::vector<Probe> probes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class FilterFromEnvironment : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterFromEnvironment, lets_through_exactly_the_expected_records) {
  const FilterCase& c = GetParam();
  // The optional is rebuilt by hand because the filter takes a view while the case owns a string.
  // Unset has to stay nullopt: it means info, whereas a set but empty value means nothing passes.
  const LogFilter filter = LogFilter::from_env_value(
      c.qz_log ? std::optional<std::string_view>(*c.qz_log) : std::nullopt);
  for (const Probe& probe : c.probes) {
    // Probes compare for equality, so a record wrongly let through fails just like one wrongly
    // held back.
    EXPECT_EQ(filter.enabled(probe.level, probe.target), probe.passes)
        << "level " << static_cast<int>(probe.level) << " target \"" << probe.target << "\"";
  }
}

using L = LogLevel;

// What "info" lets through, for the cases that must fall back to it.
const std::vector<Probe> info_probes{
    {L::error, "zelto", true},      {L::warn, "zelto::core::api", true},
    {L::info, "other_crate", true}, {L::info, "", true},
    {L::debug, "zelto", false},     {L::trace, "zelto::core", false},
};

// Error is the least verbose level, so a filter that rejects it for a named and for an empty
// target is silent for those targets at the other levels too.
const std::vector<Probe> nothing_probes{
    {L::error, "zelto", false},
    {L::error, "", false},
    {L::info, "other", false},
};

// One malformed piece discards the whole value: "debug,foo=bar" is judged by info_probes, where
// debug from zelto is rejected although the first piece alone would allow it. Among well-formed
// pieces the longest matching target decides, whatever the order. With
// "zelto=warn,zelto::core::api=trace", the target zelto::core::api::retry matches both and gets
// trace, zelto::core matches only the first and loses info, and "other" matches neither, so even
// error is dropped. Case names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterFromEnvironment,
    testing::Values(
        FilterCase{"unset", std::nullopt, info_probes},
        FilterCase{"invalid_utf8", std::string("debug\xff"), info_probes},
        FilterCase{"utf8_surrogate", std::string("\xed\xa0\x80"), info_probes},
        FilterCase{"empty", "", nothing_probes}, FilterCase{"only_commas", ",,,", nothing_probes},
        FilterCase{"off", "off", nothing_probes},
        FilterCase{"debug_everywhere",
                   "debug",
                   {{L::debug, "zelto", true},
                    {L::debug, "other::module", true},
                    {L::error, "x", true},
                    {L::trace, "zelto", false}}},
        FilterCase{
            "empty_pieces_skipped", ",debug,,", {{L::debug, "a", true}, {L::trace, "a", false}}},
        FilterCase{"names_ignore_ascii_case",
                   "zelto=TRACE,Warn",
                   {{L::trace, "zelto::x", true}, {L::warn, "y", true}, {L::info, "y", false}}},
        FilterCase{"good_and_malformed", "debug,foo=bar", info_probes},
        FilterCase{"malformed_then_good", "=info,trace", info_probes},
        FilterCase{"malformed_bare_word", "foo", info_probes},
        FilterCase{"malformed_level_after_target", "foo=bar", info_probes},
        FilterCase{"malformed_empty_level", "foo=", info_probes},
        FilterCase{"malformed_empty_target", "=info", info_probes},
        FilterCase{"malformed_number_out_of_range", "6", info_probes},
        FilterCase{"malformed_two_digits", "01", info_probes},
        FilterCase{"malformed_blank_in_piece", "info, debug", info_probes},
        FilterCase{"number_0_is_off", "0", nothing_probes},
        FilterCase{"number_1_is_error", "1", {{L::error, "a", true}, {L::warn, "a", false}}},
        FilterCase{"number_2_is_warn", "2", {{L::warn, "a", true}, {L::info, "a", false}}},
        FilterCase{"number_3_is_info", "3", {{L::info, "a", true}, {L::debug, "a", false}}},
        FilterCase{"number_4_is_debug", "4", {{L::debug, "a", true}, {L::trace, "a", false}}},
        FilterCase{"number_5_is_trace", "5", {{L::trace, "a", true}}},
        FilterCase{"target_and_fallback",
                   "zelto::core=debug,info",
                   {{L::debug, "zelto::core", true},
                    {L::debug, "zelto::core::api", true},
                    {L::trace, "zelto::core::api", false},
                    {L::debug, "zelto::desktop", false},
                    {L::info, "zelto::desktop", true},
                    {L::debug, "other", false}}},
        FilterCase{"target_without_fallback_hides_others",
                   "zelto=debug",
                   {{L::debug, "zelto::chat", true}, {L::error, "hyper", false}}},
        FilterCase{"longest_target_wins",
                   "zelto=warn,zelto::core::api=trace",
                   {{L::trace, "zelto::core::api", true},
                    {L::trace, "zelto::core::api::retry", true},
                    {L::info, "zelto::core", false},
                    {L::warn, "zelto::core", true},
                    {L::error, "other", false}}},
        FilterCase{"longest_target_wins_in_reverse_order",
                   "zelto::core::api=trace,zelto=warn",
                   {{L::trace, "zelto::core::api", true},
                    {L::info, "zelto::core", false},
                    {L::warn, "zelto::core", true}}},
        FilterCase{"narrower_target_can_silence",
                   "trace,zelto::core=off",
                   {{L::error, "zelto::core::api", false}, {L::trace, "zelto::chat", true}}},
        FilterCase{"same_target_last_wins",
                   "zelto=debug,zelto=error",
                   {{L::warn, "zelto", false}, {L::error, "zelto", true}}},
        FilterCase{"bare_levels_last_wins", "info,off", nothing_probes}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Unlike from_env_value, which falls back to info, parse hands the failure to its caller. The
// message must quote the bad piece, so that a user with a long list can tell which entry to
// correct.
TEST(LogFilterParse, names_the_piece_that_does_not_parse) {
  auto parsed = LogFilter::parse("info,zelto=loud");
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error().find("zelto=loud"), std::string::npos) << parsed.error();
}

// The maximum covers targeted and bare directives alike. In "warn,zelto=trace,off" the later off
// replaces warn, yet the result is trace because zelto can still log at that level. No directives,
// or only off, give nullopt rather than some lowest level.
TEST(LogFilterMaxLevel, is_the_most_verbose_level_of_any_directive) {
  struct Case {
    std::string directives;
    std::optional<LogLevel> max;
  };
  const std::vector<Case> cases{
      {"", std::nullopt},
      {"off", std::nullopt},
      {"info", L::info},
      {"warn,zelto=trace,off", L::trace},
      {"zelto=debug,error", L::debug},
  };
  for (const Case& c : cases) {
    auto filter = LogFilter::parse(c.directives);
    ASSERT_TRUE(filter.ok()) << c.directives;
    EXPECT_EQ(filter->max_level(), c.max) << c.directives;
  }
}

}  // namespace
}  // namespace zelto::core
