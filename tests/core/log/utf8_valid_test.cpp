#include "core/base/utf8_valid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelto::core {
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
      {"\xc0\xaf", false},          // overlong '/'
      {"\xe0\x80\xaf", false},      // overlong '/'
      {"\xed\xa0\x80", false},      // surrogate U+D800
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xc3\x28", false},          // bad continuation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace zelto::core
