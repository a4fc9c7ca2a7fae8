// Every row's argument struct against its row: the row is what the page's table is written from
// and what the shell's texts check; the struct is what the handler receives. A struct whose key
// or type drifts from its row must fail here, not send a wrong value to the server.

#include "desktop/commands/row_match.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/argument_decode.hpp"
#include "desktop/commands/command_args.hpp"
#include "desktop/commands/command_row.hpp"

namespace zelto::desktop {
namespace {

// Each entry starts on a new line with two spaces of indent, and an empty list gives an empty
// string, so the result can be streamed after a failed check or searched for a part of one entry.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

// Walks the whole command table the program uses. An empty list from `row_struct_mismatches` means
// row and struct agree. The check is an EXPECT, so one run reports every row that drifted and not
// just the first.
TEST(RowStructs, every_row_of_the_program_matches_its_argument_struct) {
  for (const CommandEntry& row : command_table()) {
    const std::vector<std::string> mismatches = row_struct_mismatches(row);
    EXPECT_TRUE(mismatches.empty()) << joined(mismatches);
  }
}

// Structs that drift from the rows below, each in one way.

struct MisspeltKey {
  // Only the case of the last letter is wrong: `conversationID` here against `conversationId` in
  // the row. Keys are compared exactly, so this counts as a different key.
  static constexpr std::string_view command = "fixture_misspelt_key";
  core::Uuid conversation_id;
  auto fields() { return arg::fields(arg::required("conversationID", conversation_id)); }
};

// The struct is wider than its row: a string member takes text of any shape, so "not-a-uuid" gets
// through where the row's uuid rule refuses it.
struct TextForUuid {
  static constexpr std::string_view command = "fixture_text_for_uuid";
  std::string user_id;
  auto fields() { return arg::fields(arg::required("userId", user_id)); }
};

// The opposite direction: the struct is narrower than its row. "word" is a good value for a text
// row but does not parse as a `core::Uuid`.
struct UuidForText {
  static constexpr std::string_view command = "fixture_uuid_for_text";
  core::Uuid name;
  auto fields() { return arg::fields(arg::required("name", name)); }
};

// A 32-bit member ends at 2147483647, while the row's integer type allows up to
// 9223372036854775807. Small numbers would decode alike on both sides, so only a value at the far
// end shows the difference.
struct NarrowInteger {
  static constexpr std::string_view command = "fixture_narrow_integer";
  std::int32_t seq = 0;
  auto fields() { return arg::fields(arg::required("seq", seq)); }
};

// An `int64_t` holds every `uint32` value, so no valid number can tell the two apart. The
// difference shows at -1, which the struct reads and the row refuses.
struct SignedForUnsigned {
  static constexpr std::string_view command = "fixture_signed_seconds";
  std::int64_t seconds = 0;
  auto fields() { return arg::fields(arg::required("seconds", seconds)); }
};

// The key is right and both sides take text, but a plain string does not know the row's closed
// list of words.
struct TextForChoice {
  static constexpr std::string_view command = "fixture_text_for_choice";
  std::string kind;
  auto fields() { return arg::fields(arg::required("kind", kind)); }
};

enum class Fruit : std::uint8_t { apple, pear };
// Leaves out `pear` although the enum has it. Decoding goes by this table and not by the enum, so
// `ChoiceMissing` refuses a word that its row offers.
inline constexpr std::array<core::json::EnumText<Fruit>, 1> apple_only{{{"apple", Fruit::apple}}};

struct ChoiceMissing {
  static constexpr std::string_view command = "fixture_choice_missing";
  Fruit fruit = Fruit::apple;
  auto fields() { return arg::fields(arg::required("fruit", fruit, ChoiceOf{apple_only})); }
};

// Key and type agree and only presence differs: the row lets the page leave `cursor` out, and such
// a call would fail in this struct.
struct RequiredForOptional {
  static constexpr std::string_view command = "fixture_required_cursor";
  std::string cursor;
  auto fields() { return arg::fields(arg::required("cursor", cursor)); }
};

struct OptionalForRequired {
  static constexpr std::string_view command = "fixture_optional_body";
  std::optional<std::string> body;
  auto fields() { return arg::fields(arg::optional("body", body)); }
};

// The row below also has a flag `on`, for which this struct has no member. It shows up as a
// difference between the key lists, before any value is tried.
struct FieldMissing {
  static constexpr std::string_view command = "fixture_field_missing";
  core::Uuid conversation_id;
  auto fields() { return arg::fields(arg::required("conversationId", conversation_id)); }
};

// Both keys exist with the right types, but the row lists `messageId` first. Order is part of the
// comparison, so a struct must declare its fields in the row's order.
struct KeysSwapped {
  static constexpr std::string_view command = "fixture_keys_swapped";
  std::string body;
  core::Uuid message_id;
  auto fields() {
    return arg::fields(arg::required("body", body), arg::required("messageId", message_id));
  }
};

// An empty field list matches a row without keys, but the row below takes the raw request, which
// is reported with a text of its own and not as a key difference.
struct NoRawRequest {
  static constexpr std::string_view command = "fixture_no_raw_request";
  auto fields() { return arg::fields(); }
};

// The control case, with no drift. It shows that a row's optional key may be matched in two ways:
// by a `std::optional` member, as `cursor`, or by `arg::defaulted` on a plain member that keeps
// its initial value, as `countsOnly`.
struct Agrees {
  static constexpr std::string_view command = "fixture_agrees";
  core::Uuid message_id;
  std::optional<std::string> cursor;
  bool counts_only = false;
  std::vector<std::int64_t> choices;
  auto fields() {
    return arg::fields(arg::required("messageId", message_id), arg::optional("cursor", cursor),
                       arg::defaulted("countsOnly", counts_only),
                       arg::required("choices", choices));
  }
};

TEST(RowStructs, a_struct_that_drifts_from_its_row_is_named_with_the_key) {
  using namespace arg_rules;
  struct Case {
    CommandEntry row;
    std::string found;  // a part of a difference reported
  };
  const Case cases[] = {
      {command_row<MisspeltKey>(Runs::task, {}, {conv()}),
       "the row's keys [conversationId] and the struct's keys [conversationID] differ"},
      {command_row<TextForUuid>(Runs::task, {}, {uuid("userId")}),
       "key `userId`: the struct reads \"not-a-uuid\", which the row refuses"},
      {command_row<UuidForText>(Runs::task, {}, {text("name")}),
       "key `name`: the struct refuses \"word\""},
      {command_row<NarrowInteger>(Runs::task, {}, {req("seq", ArgType::integer)}),
       "key `seq`: the struct refuses 9223372036854775807"},
      {command_row<SignedForUnsigned>(Runs::task, {}, {req("seconds", ArgType::uint32)}),
       "key `seconds`: the struct reads -1, which the row refuses"},
      {command_row<TextForChoice>(Runs::task, {}, {pick("kind", {"media", "files"})}),
       "key `kind`: the struct reads \"not one of the choices\", which the row refuses"},
      {command_row<ChoiceMissing>(Runs::task, {}, {pick("fruit", {"apple", "pear"})}),
       "key `fruit`: the struct refuses \"pear\""},
      {command_row<RequiredForOptional>(Runs::task, {}, {opt("cursor", ArgType::text)}),
       "key `cursor`: the row has it optional and the struct requires it"},
      {command_row<OptionalForRequired>(Runs::task, {}, {text("body")}),
       "key `body`: the row requires it and the struct has it optional"},
      {command_row<FieldMissing>(Runs::task, {}, {conv(), flag("on")}),
       "the row's keys [conversationId, on] and the struct's keys [conversationId] differ"},
      {command_row<KeysSwapped>(Runs::task, {}, {uuid("messageId"), text("body")}),
       "the row's keys [messageId, body] and the struct's keys [body, messageId] differ"},
      {command_row<NoRawRequest>(Runs::main, {}, {req("request", ArgType::raw_request)}),
       "the row takes the raw request and the struct does not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.name);
    const std::vector<std::string> mismatches = row_struct_mismatches(c.row);
    ASSERT_FALSE(mismatches.empty());
    EXPECT_NE(joined(mismatches).find(c.found), std::string::npos) << joined(mismatches);
    for (const std::string& line : mismatches) {
      // `rfind` with position 0 matches only at the start of the line. The prefix matters because
      // the test over the whole table prints nothing else that says which command a difference
      // belongs to.
      EXPECT_EQ(line.rfind(std::string(c.row.name) + ": ", 0), 0u) << line;
    }
  }

  const CommandEntry agrees = command_row<Agrees>(
      Runs::task, {},
      {uuid("messageId"), opt("cursor", ArgType::text), opt("countsOnly", ArgType::boolean),
       req("choices", ArgType::integer_list)});
  EXPECT_TRUE(row_struct_mismatches(agrees).empty()) << joined(row_struct_mismatches(agrees));
}

// Were such a struct shipped, its key would still never be read as a nil id: the call fails with
// the shell's text for the key the struct looked for.
TEST(RowStructs, a_misspelt_struct_key_fails_the_call_instead_of_sending_a_nil_id) {
  // The row is right and the struct is wrong, so the invocation below carries a valid id under the
  // key `conversationId`, which the struct never looks for.
  const CommandEntry row = command_row<MisspeltKey>(Runs::task, {}, {arg_rules::conv()});
  Invocation invocation;
  invocation.name = std::string(row.name);
  invocation.args = {{"conversationId", "0123abcd-0123-4567-89ab-0123456789ab"}};
  auto decoded = decode_arguments(row, invocation);
  ASSERT_FALSE(decoded.ok());
  // The text names `conversationID`, the struct's spelling, which shows that decoding follows the
  // struct and not the row.
  EXPECT_EQ(decoded.error(),
            "invalid args `conversationID` for command `fixture_misspelt_key`: command "
            "fixture_misspelt_key missing required key conversationID");
}

}  // namespace
}  // namespace zelto::desktop
