// Poll and its options: presence rules, the range of choices, the writer's exact bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/records/poll.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Edit;
using records_test::JsonObject;
using records_test::reads;

// Checks Poll by changing one key of a valid sample at a time and asking whether the result still
// reads, then compares the written bytes with a fixed text in both directions. Options are built
// as objects of their own and placed in a poll as raw text, so a fault inside an option must fail
// the whole poll.
const JsonObject option_yes{
    {"text", "\"Yes\""},
    {"voters", "[\"11111111-1111-4111-8111-111111111111\"]"},
};

// The options text goes in unquoted, so the caller passes a complete JSON value, brackets
// included.
JsonObject poll_with(std::string_view options) {
  return JsonObject{
      {"question", "\"Lunch?\""},
      {"options", std::string(options)},
      {"multi", "false"},
      {"my_choices", "[0]"},
      {"voters", "1"},
  };
}

// Must stay below option_yes: objects in one source file are initialised in the order they are
// defined, and this one uses option_yes.text() at start-up.
const JsonObject sample_poll =
    poll_with("[" + option_yes.text() + R"(,{"text":"No","voters":[]}])");

// Holds the largest values that fit, 255 for a choice and 4294967295 for voters, with no spaces,
// since the writer's output is compared with it byte for byte.
constexpr std::string_view poll_json =
    R"({"question":"Lunch?","options":[{"text":"Yes",)"
    R"("voters":["11111111-1111-4111-8111-111111111111"]},)"
    R"({"text":"No","voters":[]}],"multi":true,"my_choices":[0,1,255],"voters":4294967295})";

TEST(PollRecord, presence_types_and_ranges) {
  // Just past each limit the read fails: 256 does not fit a choice's 8 bits, nor 4294967296 the 32
  // bits of voters. 1.0 is refused for a choice although it is a whole number. closes_at is not in
  // the sample, so the edit appends it and the poll must still read.
  const Edit cases[] = {
      {"question", std::nullopt, false},
      {"question", "null", false},
      {"question", "\"\"", true},
      {"options", std::nullopt, false},
      {"options", "null", false},
      {"options", "[]", true},  // no bounds on the list
      {"multi", std::nullopt, false},
      {"multi", "null", false},
      {"multi", "0", false},
      {"my_choices", std::nullopt, false},
      {"my_choices", "null", false},
      {"my_choices", "[]", true},
      {"my_choices", "[255]", true},
      {"my_choices", "[256]", false},
      {"my_choices", "[-1]", false},
      {"my_choices", "[1.0]", false},
      {"my_choices", "[null]", false},
      {"voters", std::nullopt, false},
      {"voters", "null", false},
      {"voters", "-1", false},
      {"voters", "4294967295", true},
      {"voters", "4294967296", false},
      {"closes_at", "\"2024-01-01\"", true},
  };
  for (const Edit& c : cases) {
    std::string text = sample_poll.edit(c.key, c.raw).text();
    EXPECT_EQ(reads<Poll>(text), c.ok) << text;
  }
}

TEST(PollRecord, options_need_text_and_voters) {
  // A voter id may also come as 32 hex digits without hyphens; the writer test below shows such an
  // id written with them.
  const Edit cases[] = {
      {"text", std::nullopt, false},
      {"text", "null", false},
      {"voters", std::nullopt, false},
      {"voters", "null", false},
      {"voters", "[\"not-a-uuid\"]", false},
      {"voters", "[\"11111111111141118111111111111111\"]", true},
      {"voters", "[]", true},
      {"votes", "3", true},
  };
  for (const Edit& c : cases) {
    std::string options = "[" + option_yes.edit(c.key, c.raw).text() + "]";
    std::string text = poll_with(options).text();
    EXPECT_EQ(reads<Poll>(text), c.ok) << text;
  }
  // One option is enough.
  auto one = json::read_document<Poll>(poll_with("[" + option_yes.text() + "]").text());
  ASSERT_TRUE(one.ok());
  ASSERT_EQ(one->options.size(), 1u);
  EXPECT_EQ(one->options[0].text, "Yes");
  EXPECT_EQ(one->options[0].voters,
            std::vector<Uuid>{*Uuid::parse("11111111-1111-4111-8111-111111111111")});
}

TEST(PollRecord, duplicate_key_fails_even_with_equal_values) {
  // The repeated value equals the one already there, so the repetition alone can cause the
  // refusal. The second check does the same inside an option.
  EXPECT_FALSE(reads<Poll>(sample_poll.repeat("multi", "false").text()));
  std::string options = "[" + option_yes.repeat("text", "\"Yes\"").text() + "]";
  EXPECT_FALSE(reads<Poll>(poll_with(options).text()));
}

TEST(PollRecord, writes_keys_in_order) {
  Poll p;
  p.question = "Lunch?";
  p.options = {{"Yes", {*Uuid::parse("11111111111141118111111111111111")}}, {"No", {}}};
  p.multi = true;
  p.my_choices = {0, 1, 255};
  p.voters = 4294967295u;
  EXPECT_EQ(json::to_json(p), poll_json);
}

TEST(PollRecord, read_then_write_round_trips) {
  auto p = json::read_document<Poll>(poll_json);
  ASSERT_TRUE(p.ok()) << p.error().message;
  // The extra parentheses keep the commas in the braces from being taken as separators of macro
  // arguments.
  EXPECT_EQ(p->my_choices, (std::vector<std::uint8_t>{0, 1, 255}));
  EXPECT_EQ(json::to_json(*p), poll_json);
}

}  // namespace
}  // namespace zelto::core
