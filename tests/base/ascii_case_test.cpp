// ASCII case rules: only A-Z and a-z pair up, whatever the bytes around them.

#include "base/ascii_case.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelto::base {
namespace {

TEST(AsciiCase, lowers_only_ascii_capitals) {
  EXPECT_EQ(ascii_lower("Content-Type: TEXT/HTML; Charset=UTF-8"),
            "content-type: text/html; charset=utf-8");
  // Neighbours of the letters, and bytes of UTF-8 ("É", "İ"), stay as they are.
  EXPECT_EQ(ascii_lower("@[`{\xc3\x89\xc4\xb0"), "@[`{\xc3\x89\xc4\xb0");
  EXPECT_EQ(ascii_lower('Z'), 'z');
  EXPECT_EQ(ascii_lower('z'), 'z');
  EXPECT_EQ(ascii_lower('\xc9'), '\xc9');
}

TEST(AsciiCase, compares_and_matches_prefixes_ignoring_case) {
  const struct {
    std::string a;
    std::string b;
    bool equal;
    bool starts_with;  // a starts with b
  } cases[] = {
      {"LocalHost", "localhost", true, true},
      {"www.Example.org", "WWW.", false, true},
      {"", "", true, true},
      {"abc", "", false, true},
      {"ab", "abc", false, false},
      {"[", "{", false, false},  // 0x5b and 0x7b differ by 32 but are no letters
      {"\xc3\x89", "\xc3\xa9", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(ascii_iequals(c.a, c.b), c.equal);
    EXPECT_EQ(ascii_iequals(c.b, c.a), c.equal);
    EXPECT_EQ(ascii_istarts_with(c.a, c.b), c.starts_with);
  }
}

}  // namespace
}  // namespace zelto::base
