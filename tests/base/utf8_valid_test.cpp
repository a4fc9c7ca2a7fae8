#include "base/utf8_valid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelto::base {
namespace {

TEST(IsValidUtf8, accepts_well_formed_text_and_rejects_the_rest) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases{
      {"", true},
      {"plain ascii", true},
      {"\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80", true},  // é ✓ 😀
      {"\xf4\x8f\xbf\xbf", true},                      // U+10FFFF
      {"\xed\x9f\xbf", true},                          // U+D7FF, just below the surrogates
      {"\xff", false},
      {"\x80", false},  // continuation without a lead
      {"\xc3", false},  // cut short
      {"\xe2\x9c", false},
      {"\xc0\xaf", false},                                 // overlong '/'
      {"\xe0\x80\xaf", false},                             // overlong '/'
      {"\xed\xa0\x80", false},                             // surrogate U+D800
      {"\xf4\x90\x80\x80", false},                         // above U+10FFFF
      {"\xc3\x28", false},                                 // bad continuation
      {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", true},  // Arabic
      {"a\xff", false},
      {"\x7f after ascii", true},
      {"ascii, then \xc3", false},        // cut short after plain text
      {"a\xc3\xa9z\xed\xa0\x80", false},  // a surrogate after a two-byte letter
      {"chat:\xc3\xa9:end", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8DecodeAt, gives_the_code_point_or_the_bytes_one_replacement_stands_for) {
  struct Case {
    std::string bytes;
    char32_t code_point;
    std::size_t length;
    std::size_t ill_formed_length;
  };
  const std::vector<Case> cases{
      {"A", U'A', 1, 0},
      {"\xc3\xa9", U'\u00e9', 2, 0},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4, 0},
      {"\xff", 0, 0, 1},
      {"\xc0\xaf", 0, 0, 1},  // no lead of a well-formed sequence
      {"\xe2\x9c", 0, 0, 2},  // a prefix cut short is one replacement
      {"\xf0\x9f\x98", 0, 0, 3},
      {"\xe0\x80\xaf", 0, 0, 1},      // overlong: the second byte is already wrong
      {"\xed\xa0\x80", 0, 0, 1},      // surrogate
      {"\xf4\x90\x80\x80", 0, 0, 1},  // above U+10FFFF
      {"\xe2\x28\xa1", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const Utf8Sequence sequence = utf8_decode_at(c.bytes, 0);
    EXPECT_EQ(sequence.code_point, c.code_point);
    EXPECT_EQ(sequence.length, c.length);
    EXPECT_EQ(sequence.ill_formed_length, c.ill_formed_length);
  }
}

}  // namespace
}  // namespace zelto::base
