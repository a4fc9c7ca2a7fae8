// A new poll's checks, in their order: the question, the number of options, each option's
// length, then options that are one once lower-cased.

#include "core/e2e/history/poll_validate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error_codes.hpp"

namespace zelto::e2e {
namespace {

// Runs poll_validate over one table of polls and compares each answer with the code the row
// expects. The two helpers build the long or numerous inputs, so a row can sit exactly on a limit
// or one past it. Several rows break two rules at once, and the code they expect shows which check
// runs first.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Gives each option its own number, "option 0", "option 1" and so on, so that 13 of them can fail
// only on their count and not as repeats.
std::vector<std::string> numbered(std::size_t count) {
  std::vector<std::string> options;
  for (std::size_t i = 0; i < count; ++i) options.push_back("option " + std::to_string(i));
  return options;
}

// Lengths count characters, not bytes: 300 two-byte characters are 600 bytes and still pass.
// Lower-casing reaches beyond ASCII, but nothing else is normalised, so a composed and a
// decomposed accent stay two options.
TEST(PollValidate, the_first_check_that_fails_answers) {
  const std::vector<std::string> two = {"a", "b"};
  const struct {
    const char* name;
    std::string question;
    std::vector<std::string> options;
    std::string_view code;  // empty: passes
  } cases[] = {
      {"a plain poll", "Lunch?", {"pizza", "salad"}, ""},
      {"question of 300 characters", repeat("q", 300), two, ""},
      {"question of 300 two-byte characters", repeat("\xd8\xb3", 300), two, ""},
      {"question of 301 characters", repeat("q", 301), two, core::codes::poll_question_invalid},
      {"question of 301 characters with one option",
       repeat("q", 301),
       {"a"},
       core::codes::poll_question_invalid},
      {"empty question with one option", "", {"a"}, core::codes::poll_question_invalid},
      {"one option", "Q", {"a"}, core::codes::poll_options_count},
      {"no option", "Q", {}, core::codes::poll_options_count},
      {"12 options", "Q", numbered(12), ""},
      {"13 options", "Q", numbered(13), core::codes::poll_options_count},
      {"option of 100 characters", "Q", {repeat("o", 100), "b"}, ""},
      {"option of 100 four-byte characters", "Q", {repeat("\xf0\x9f\x8d\x95", 100), "b"}, ""},
      {"option of 101 characters", "Q", {"a", repeat("o", 101)}, core::codes::poll_option_too_long},
      {"a long option before a repeat",
       "Q",
       {"same", repeat("o", 120), "same"},
       core::codes::poll_option_too_long},
      {"Yes and yes", "Q", {"Yes", "yes"}, core::codes::poll_options_repeat},
      {"two empty options", "Q", {"", ""}, core::codes::poll_options_repeat},
      {"one empty option", "Q", {"", "a"}, ""},
      {"capital and small sigma", "Q", {"\xce\xa3", "\xcf\x83"}, core::codes::poll_options_repeat},
      {"capital and small A with acute",
       "Q",
       {"\xc3\x81", "\xc3\xa1"},
       core::codes::poll_options_repeat},
      {"inner white space differs", "Q", {"a b", "a  b"}, ""},
      {"composed and decomposed", "Q", {"\xc3\xa9", "e\xcc\x81"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const core::CoreResult<void> checked = poll_validate(c.question, c.options);
    // An empty code marks a poll that must pass, and there is then no error to look into.
    if (c.code.empty()) {
      EXPECT_TRUE(checked.ok());
      continue;
    }
    ASSERT_FALSE(checked.ok());
    const auto* refusal = checked.error().get_if<core::CoreError::Api>();
    // Stops here if the error is of another kind, because the lines below read through this
    // pointer.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code, c.code);
    EXPECT_EQ(refusal->status, 400);
    EXPECT_FALSE(refusal->request_id);
  }
}

}  // namespace
}  // namespace zelto::e2e
