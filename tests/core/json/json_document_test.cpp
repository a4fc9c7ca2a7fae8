// Parsing strictness: what JSON text a Document accepts, and that nesting depth cannot hurt.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core::json {
namespace {

using namespace std::string_view_literals;

TEST(JsonDocument, rejects_text_that_is_not_exactly_one_json_value) {
  // The sv suffix takes each literal's full length. Without it the view would end at the first
  // NUL, and "{}\0" would shrink to "{}", which is valid JSON. The bad byte strings each break
  // UTF-8 in their own way: FF never occurs, C0 AF is an overlong form, ED A0 80 encodes a
  // surrogate, F4 90 80 80 lies past U+10FFFF, and E2 82 is cut short.
  const std::string_view cases[] = {
      ""sv,
      " "sv,
      "[1,]"sv,
      "{\"a\":1,}"sv,
      "[1 2]"sv,
      "{} x"sv,
      "1 2"sv,
      "{}{}"sv,
      "[1"sv,
      "{\"a\""sv,
      "{\"a\":}"sv,
      "{a:1}"sv,
      "{'a':1}"sv,
      "/*c*/{}"sv,
      "{} // c"sv,
      "NaN"sv,
      "Infinity"sv,
      "-Infinity"sv,
      "01"sv,
      "+1"sv,
      ".5"sv,
      "1."sv,
      "1e"sv,
      "-"sv,
      "tru"sv,
      "True"sv,
      "nul"sv,
      // White space is space, tab, LF and CR only.
      "{}\v"sv,
      "{}\f"sv,
      "\f{}"sv,
      "\xC2\xA0{}"sv,
      "{}\xE2\x80\xA8"sv,
      "{}\0"sv,
      "{}\0{}"sv,
      "[1]\0]"sv,          // the parser alone would stop at a NUL byte
      "\xEF\xBB\xBF{}"sv,  // byte order mark
      // Strings: valid UTF-8, valid escapes, no raw control characters.
      "\"\xFF\""sv,
      "\"\xC0\xAF\""sv,
      "\"\xED\xA0\x80\""sv,
      "\"\xF4\x90\x80\x80\""sv,
      "\"\xE2\x82\""sv,
      "\"\\uD800\""sv,
      "\"\\uDC00\""sv,
      "\"\\uD800\\u0041\""sv,
      "\"\\uD800x\""sv,
      "\"\\x41\""sv,
      "\"\\u12\""sv,
      "\"a\tb\""sv,
      "\"a\nb\""sv,
      "\"\0\""sv,
      "\"abc"sv,
      // Too large for a double.
      "1e400"sv,
      "[0,-1e400]"sv,
  };
  for (std::string_view text : cases) {
    auto document = Document::parse(text);
    // PrintToString escapes control bytes, so a NUL or form feed can still be seen in the failure
    // text.
    EXPECT_FALSE(document.ok()) << "accepted: " << testing::PrintToString(std::string(text));
  }
}

TEST(JsonDocument, accepts_the_four_white_space_characters_around_the_value) {
  const std::string_view cases[] = {
      " \t\n\r{} \t\n\r"sv, "[ 1 ,\t2\n]"sv, "0"sv, "-0"sv, "\"\""sv, "null"sv,
      "{ \"a\" : [ ] }"sv,  "1.5e-3"sv};
  for (std::string_view text : cases) {
    EXPECT_TRUE(Document::parse(text).ok()) << testing::PrintToString(std::string(text));
  }
}

TEST(JsonDocument, error_messages_do_not_copy_document_content) {
  // The four inputs fail for different reasons: a bad UTF-8 byte, a missing comma, a bare word and
  // a number too large for a double. Each holds text that must not reach the message.
  const std::string_view cases[] = {"{\"token\":\"hunter2\xFF\"}"sv, "[\"hunter2\" hunter2]"sv,
                                    "[hunter2]"sv, "[1e400]"sv};
  for (std::string_view text : cases) {
    auto document = Document::parse(text);
    ASSERT_FALSE(document.ok());
    const std::string& message = document.error().message;
    EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
    EXPECT_EQ(message.find("1e400"), std::string::npos) << message;
    EXPECT_TRUE(message.starts_with("invalid JSON")) << message;
  }
}

TEST(JsonDocument, decodes_escapes_and_keeps_utf8) {
  struct Case {
    std::string_view json;
    std::string_view text;
  };
  // The surrogate pair joins into one code point: D83D gives 0x3D shifted left by 10, DE00 gives
  // 0x200, and adding 0x10000 makes U+1F600, which is F0 9F 98 80 in UTF-8. The expected text with
  // a NUL needs sv to keep its three characters.
  const Case cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u00E9")", "A\xC3\xA9\xC3\xA9"},
      {R"("\u20AC")", "\xE2\x82\xAC"},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
      {R"("a\u0000b")", "a\0b"sv},
      {"\"\xF0\x9F\x98\x80 \xC3\xA9\"", "\xF0\x9F\x98\x80 \xC3\xA9"},
      {R"("")", ""},
  };
  for (const Case& c : cases) {
    auto text = read_document<std::string>(c.json);
    ASSERT_TRUE(text.ok()) << c.json << ": " << text.error().message;
    EXPECT_EQ(*text, c.text) << c.json;
  }
}

// A depth of 2 gives "[[]]". The depth must be at least 1, because 0 gives an empty text, which is
// not a JSON value.
std::string nested_arrays(std::size_t depth) {
  std::string text(depth, '[');
  text.append(depth, ']');
  return text;
}

struct Shallow {
  int value = 0;
};

Status read_json(Reader& r, Shallow& s) { return read_record(r, required("value", s.value)); }

TEST(JsonDocument, deep_nesting_inside_an_unknown_key_is_skipped) {
  // A skip that recursed once per level would need a million stack frames here. The value key
  // comes after the deep part, so reading 7 also shows that the skip stopped exactly at its end.
  std::string text = "{\"deep\":" + nested_arrays(1'000'000) + ",\"value\":7}";
  auto shallow = read_document<Shallow>(text);
  ASSERT_TRUE(shallow.ok()) << shallow.error().message;
  EXPECT_EQ(shallow->value, 7);
}

TEST(JsonDocument, deep_nesting_as_the_whole_document_fails_cleanly) {
  std::string text = nested_arrays(1'000'000);
  auto document = Document::parse(text);
  ASSERT_TRUE(document.ok());
  {
    // Readers over one document are independent: this one walks to the end, and the one made after
    // the block starts again at the first value.
    Reader reader(*document);
    EXPECT_TRUE(reader.skip().ok());
    EXPECT_TRUE(reader.done().ok());
  }
  Reader reader(*document);
  std::vector<std::vector<int>> items;
  // The typed read goes only as deep as its type. Two vector levels are entered, then an int is
  // wanted at [0][0] and a third array is found, so the other levels are never visited.
  Status status = read_json(reader, items);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "[0][0]: expected an integer, found an array");
}

}  // namespace
}  // namespace zelto::core::json
