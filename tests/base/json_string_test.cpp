// JSON string literals: escapes, and ill-formed UTF-8 replaced so the text stays valid JSON.

#include "base/json_string.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelto::base {
namespace {

TEST(JsonString, escapes_what_json_needs_and_keeps_text_otherwise) {
  // JSON demands escapes just for the quote, the backslash and bytes below 0x20, so 0x7f and '/'
  // stay as they are. ED must be followed by 80 to 9F, so in ED A0 80 no two bytes belong together
  // and three replacements come out, while the cut-short E2 9C is one part and gives one.
  const struct {
    std::string text;
    std::string literal;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/", "\"\x7f/\""},
      {"\xc3\xa9\xf0\x9f\x98\x80", "\"\xc3\xa9\xf0\x9f\x98\x80\""},
      // One U+FFFD for each maximal ill-formed part.
      {"a\xff"
       "b",
       "\"a\xef\xbf\xbd"
       "b\""},
      {"\xe2\x9c", "\"\xef\xbf\xbd\""},
      {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const auto& c : cases) {
    // Printed in escaped form, since the raw text may hold NUL, control bytes or ill-formed UTF-8.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(json_string(c.text), c.literal);
    std::string out = "[";
    append_json_string(out, c.text);
    EXPECT_EQ(out, "[" + c.literal);
    // The wiping byte vector has its own overload, which must append the same bytes after the '['.
    WipingVector<std::uint8_t> wiped = {'['};
    append_json_string(wiped, c.text);
    EXPECT_EQ(std::string(wiped.begin(), wiped.end()), "[" + c.literal);
  }
}

TEST(JsonString, writes_an_array_of_texts_compactly) {
  EXPECT_EQ(json_string_array({}), "[]");
  EXPECT_EQ(json_string_array({"a", "b\"c"}), R"(["a","b\"c"])");
}

}  // namespace
}  // namespace zelto::base
