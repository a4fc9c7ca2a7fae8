// Pulling typed values: integer widths and signs, JSON types, and the object and array walks.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"

namespace zelto::core::json {
namespace {

using namespace std::string_view_literals;

// Wide enough for one past the limits of every 64-bit type.
__extension__ typedef __int128 Wide;

// The digits are taken from the last to the first and put in front. For a negative value the
// remainder is negative too, so each digit is negated instead of the whole value: -128 gives 8,
// then 2, then 1, and the sign is added at the end.
std::string to_text(Wide value) {
  // The loop below adds no digit for zero, so without this line the result would be an empty
  // string.
  if (value == 0) return "0";
  bool negative = value < 0;
  std::string digits;
  while (value != 0) {
    int digit = static_cast<int>(value % 10);
    digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    value /= 10;
  }
  return negative ? "-" + digits : digits;
}

template <class T>
class JsonIntegers : public testing::Test {};

using IntegerTypes = testing::Types<std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                                    std::int32_t, std::uint32_t, std::int64_t, std::uint64_t>;
TYPED_TEST_SUITE(JsonIntegers, IntegerTypes);

TYPED_TEST(JsonIntegers, read_exactly_within_width_and_sign) {
  using T = TypeParam;
  // Held in the wider type, one below the minimum and one above the maximum can be worked out
  // without overflow, even for 64-bit types. For an unsigned type the value below the minimum is
  // -1.
  constexpr Wide min = std::numeric_limits<T>::min();
  constexpr Wide max = std::numeric_limits<T>::max();
  struct Case {
    std::string text;
    std::optional<Wide> value;  // none: the read fails
  };
  // The written form decides, not the value: 1.0, 1e2 and 1E0 are whole numbers but fail because
  // they have a fraction or an exponent. "-0" reads as 0 even into unsigned types, while "-1"
  // needs a signed one.
  const Case cases[] = {
      {to_text(min), min},
      {to_text(max), max},
      {to_text(min - 1), std::nullopt},
      {to_text(max + 1), std::nullopt},
      {"0", 0},
      {"-0", 0},
      {"1", 1},
      {"-1", std::is_signed_v<T> ? std::optional<Wide>(-1) : std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
      {"1E0", std::nullopt},
      {"0.5", std::nullopt},
      {"-0.0", std::nullopt},
      {"100000000000000000000000", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"\"1\"", std::nullopt},
      {"[1]", std::nullopt},
  };
  for (const Case& c : cases) {
    auto read = read_document<T>(c.text);
    if (c.value) {
      ASSERT_TRUE(read.ok()) << c.text << ": " << read.error().message;
      // Comparing in the wide type avoids mixing signed and unsigned operands.
      EXPECT_EQ(static_cast<Wide>(*read), *c.value) << c.text;
    } else {
      // The streamed text is evaluated only when the check fails, which here means that a value
      // was read, so it can be printed.
      EXPECT_FALSE(read.ok()) << c.text << " read as " << to_text(*read);
    }
  }
}

TEST(JsonIntegerErrors, say_why_the_integer_does_not_fit) {
  // A negative number for an unsigned field has its own wording. The range errors name the width
  // for the 8-bit field, but the 64-bit one uses the short form.
  EXPECT_EQ(read_document<std::uint16_t>("-1").error().message,
            "negative integer for an unsigned field");
  EXPECT_EQ(read_document<std::int8_t>("128").error().message,
            "integer out of range for a signed 8-bit field");
  EXPECT_EQ(read_document<std::uint64_t>("18446744073709551616").error().message,
            "integer out of range");
  EXPECT_EQ(read_document<int>("1.0").error().message,
            "expected an integer, found a number with a fraction or exponent");
}

TEST(JsonReader, peek_tells_each_json_type) {
  struct Case {
    std::string_view text;
    Kind kind;
  };
  // Integer or number is also told by the written form, so 1e30 is a number although it is whole.
  const Case cases[] = {
      {"null", Kind::null},    {"false", Kind::boolean}, {"-5", Kind::integer},
      {"5", Kind::integer},    {"5.5", Kind::number},    {"1e30", Kind::number},
      {"\"s\"", Kind::string}, {"[]", Kind::array},      {"{}", Kind::object},
  };
  for (const Case& c : cases) {
    auto document = Document::parse(c.text);
    ASSERT_TRUE(document.ok()) << c.text;
    Reader reader(*document);
    EXPECT_EQ(reader.peek(), c.kind) << c.text;
    // The peek before did not use up the value, so it can still be skipped. After that nothing is
    // left: peek answers none and another skip fails.
    EXPECT_TRUE(reader.skip().ok());
    EXPECT_EQ(reader.peek(), Kind::none);
    EXPECT_FALSE(reader.skip().ok());
  }
}

TEST(JsonReader, strings_and_booleans_take_only_their_own_type) {
  EXPECT_EQ(*read_document<bool>("true"), true);
  EXPECT_EQ(*read_document<bool>("false"), false);
  // Nothing is converted: neither 0 and 1 nor the text "true" counts as a boolean, and null is not
  // taken as false.
  for (std::string_view text : {"0"sv, "1"sv, "\"true\""sv, "null"sv, "[]"sv}) {
    EXPECT_FALSE(read_document<bool>(text).ok()) << text;
  }
  for (std::string_view text : {"0"sv, "true"sv, "null"sv, "[\"a\"]"sv, "{}"sv}) {
    EXPECT_FALSE(read_document<std::string>(text).ok()) << text;
  }
}

TEST(JsonReader, optional_reads_null_as_none_and_lists_any_length) {
  EXPECT_EQ(*read_document<std::optional<int>>("null"), std::nullopt);
  EXPECT_EQ(*read_document<std::optional<int>>("4"), 4);
  EXPECT_EQ(*read_document<std::vector<int>>("[]"), std::vector<int>{});
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(*read_document<std::vector<int>>("[1,2,3]"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ((*read_document<std::vector<std::optional<int>>>("[null,2]")),
            (std::vector<std::optional<int>>{std::nullopt, 2}));
  EXPECT_EQ(read_document<std::vector<int>>("[1,\"2\"]").error().message,
            "[1]: expected an integer, found a string");
  EXPECT_FALSE(read_document<std::vector<int>>("{}").ok());
}

TEST(JsonReader, array_size_counts_items_without_reading_them) {
  struct Case {
    std::string_view json;
    std::size_t size;
  };
  // Only the items of the outer array count, so the commas in nested arrays and objects must be
  // passed over. Anything that is not an array gives 0, the same answer as for an empty array.
  const Case cases[] = {
      {"[]", 0},
      {"[1]", 1},
      {R"([1,"two",null,true])", 4},
      {R"([[],[1,[2,3]],{"a":[4,5],"b":{}}])", 3},
      {R"([{"a":1},{"b":[{},{}]},[]])", 3},
      {R"({"a":[1,2]})", 0},
      {"7", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto document = Document::parse(c.json);
    ASSERT_TRUE(document);
    Reader reader(*document);
    EXPECT_EQ(reader.array_size(), c.size);
    // Skipping the whole value after the count shows that counting did not move the reader.
    EXPECT_TRUE(reader.skip());
    EXPECT_TRUE(reader.done());
  }
}

// A list is read into room made for all of its items at once, but never more than a bounded
// amount ahead of them: an array of empty objects must not reserve room for large records.
struct Large {
  char bytes[64 * 1024];
};
// Fails on the first item, so whatever capacity the list has afterwards was reserved before any
// item was read.
Status read_json(Reader& r, Large&) { return fail(r.error("not a Large")); }

TEST(JsonReader, lists_reserve_their_items_up_to_a_bound) {
  auto ints = read_document<std::vector<int>>("[1,2,3,4,5]");
  ASSERT_TRUE(ints);
  // Exactly five, because the room is made once from the counted items. Growing step by step could
  // end with more.
  EXPECT_EQ(ints->capacity(), 5u);

  // Builds 10000 empty objects, about 30 kB of text. Room for that many Large records would be
  // 10000 times 65536 bytes, over 650 MB.
  std::string many = "[{}";
  for (int i = 1; i < 10000; ++i) many += ",{}";
  many += "]";
  auto document = Document::parse(many);
  ASSERT_TRUE(document);
  Reader reader(*document);
  std::vector<Large> out;
  EXPECT_FALSE(read_json(reader, out));
  EXPECT_LE(out.capacity() * sizeof(Large), max_reserved_bytes);
}

TEST(JsonReader, object_walk_gives_every_key_in_order_duplicates_included) {
  auto document = Document::parse(R"({"b":1,"a":[2,{"x":3}],"b":"again","":null})");
  ASSERT_TRUE(document.ok());
  Reader reader(*document);
  std::vector<std::string> keys;
  // The handler runs once per key and must consume that key's value. It copies the key into a
  // string, so the list does not depend on how long the view stays valid.
  Status status = reader.object([&](std::string_view key) -> Status {
    keys.emplace_back(key);
    return reader.skip();
  });
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "b", ""}));
  EXPECT_TRUE(reader.done().ok());
}

TEST(JsonReader, handler_must_read_exactly_one_value) {
  auto document = Document::parse(R"({"a":[1,2],"b":3})");
  ASSERT_TRUE(document.ok());
  {
    Reader reader(*document);
    // This handler reads nothing. The walk notices it at the first key and puts that key in front
    // of the message.
    Status status = reader.object([](std::string_view) -> Status { return {}; });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "a: internal: the value was not read exactly once");
  }
  {
    Reader reader(*document);
    Status status = reader.object([&](std::string_view) -> Status {
      // The first skip takes the whole array [1,2], so the second has no value of this key left to
      // read.
      if (Status first = reader.skip(); !first) return first;
      return reader.skip();  // runs into the next key
    });
    EXPECT_FALSE(status.ok());
  }
}

TEST(JsonReader, done_fails_while_a_value_is_unread) {
  auto document = Document::parse("[1]");
  ASSERT_TRUE(document.ok());
  Reader reader(*document);
  // A failing done leaves the reader where it was, so the skip that follows still finds the array.
  EXPECT_FALSE(reader.done().ok());
  EXPECT_TRUE(reader.skip().ok());
  EXPECT_TRUE(reader.done().ok());
}

TEST(JsonReader, uuid_values_take_the_parser_forms_only) {
  // Braces and upper-case digits are accepted on input, and printing gives the plain lower-case
  // form.
  auto id = read_document<Uuid>(R"("{0123ABCD-0123-4567-89AB-0123456789AB}")");
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(id->to_string(), "0123abcd-0123-4567-89ab-0123456789ab");
  // The first element is valid, so the index in the message must be 1. The message also quotes the
  // text that was refused.
  auto bad = read_document<std::vector<Uuid>>(R"(["0123abcd-0123-4567-89ab-0123456789ab","x"])");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message, "[1]: not a UUID: \"x\"");
  EXPECT_FALSE(read_document<Uuid>("null").ok());
}

}  // namespace
}  // namespace zelto::core::json
