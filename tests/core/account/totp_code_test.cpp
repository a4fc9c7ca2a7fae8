/*
 * Runs the normaliser over texts as people type or paste them. Unicode white space is dropped and
 * two sets of Arabic digits become ASCII; other characters pass through.
 */
#include "core/account/totp_code.hpp"

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

TEST(TotpCodeNormalise, drops_white_space_and_reads_arabic_digits) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Nothing is validated here: "ab-12" comes back unchanged, and white space alone gives an empty
  // text.
  const Case cases[] = {
      {"123 456", "123456"},
      {"123\u00a0456", "123456"},
      {"123\t456", "123456"},
      {"123\u3000456\n", "123456"},
      {"\u0661\u0662\u0663\u0664\u0665\u0666", "123456"},
      {"\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6", "123456"},
      {"1\u0662\u06f3 456", "123456"},
      {"ab-12", "ab-12"},
      {"12\u200b34\ufeff", "12\u200b34\ufeff"},  // not white space: kept
      {"\u180e1", "\u180e1"},
      {"\u0967\u0968", "\u0967\u0968"},  // Devanagari digits stay as they are
      {" \u2028 ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(totp_code_normalise(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zelto::core
