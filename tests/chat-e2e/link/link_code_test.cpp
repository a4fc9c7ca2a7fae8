// The link code: drawn digits are uniform and a failing source leaves none; typed codes read as
// their six ASCII digits whatever white space and hyphens surround them, and nothing else does.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/random.hpp"
#include "chat-e2e/formats/link_code.hpp"
#include "chat-e2e/link/scripted_random.hpp"

namespace zelto::chat_e2e {
namespace {

using test::ScriptedRandom;

TEST(LinkCodeNormalise, reads_six_digits_through_white_space_and_hyphens) {
  const std::string cases[] = {
      "482913",
      "482 913",
      "4 8 2 9 1 3",
      "482-913",
      "48-29-13",
      "\t482913\n",
      "\r\n482\v913\f",
      "482\u00a0913",        // no-break space
      "\u3000482913\u3000",  // ideographic space
      "482\u2009913",        // thin space
      "482\u202f913",        // narrow no-break space
      "\u0085482\u2028913\u2029",
      "  -482---913-  ",
  };
  for (const std::string& typed : cases) {
    SCOPED_TRACE(typed);
    auto code = link_code_normalise(typed);
    ASSERT_TRUE(code.ok()) << code.error().text();
    EXPECT_EQ(code.value().view(), "482913");
  }
}

TEST(LinkCodeNormalise, refuses_anything_but_six_ascii_digits) {
  const std::string cases[] = {
      "",
      "   ",
      "48291",
      "4829135",
      "48291a",
      "482_913",
      "482.913",
      "482,913",
      "\uff14\uff18\uff12\uff19\uff11\uff13",  // full-width digits
      "\u0664\u0668\u0662\u0669\u0661\u0663",  // Arabic-Indic digits
      "48291\uff13",
      "482\u200b913",  // a zero-width space is not White_Space
      "48291\xff",     // not UTF-8
      std::string("482\0"
                  "913",
                  7),
  };
  for (const std::string& typed : cases) {
    SCOPED_TRACE(typed);
    auto code = link_code_normalise(typed);
    ASSERT_FALSE(code.ok());
    EXPECT_EQ(code.error().kind(), E2eError::Kind::LinkFailure);
    EXPECT_EQ(code.error().text(), "link: a link code is 6 digits");
  }
}

TEST(LinkCodeNew, draws_each_digit_equally_often) {
  base::SeededRandom random(20261231);
  std::array<int, 10> counts{};
  constexpr int codes = 100000;
  for (int i = 0; i < codes; ++i) {
    auto code = link_code_new(random);
    ASSERT_TRUE(code.ok());
    ASSERT_EQ(code.value().size(), link_code_digits);
    for (const char c : code.value().view()) {
      ASSERT_TRUE(c >= '0' && c <= '9');
      ++counts[c - '0'];
    }
  }
  // 60,000 draws per digit, σ about 232. Keeping the bytes 250 to 255 would give 0 to 5 a
  // chance of 26/256 and 6 to 9 one of 25/256: about 1,400 draws short for each of 6 to 9.
  const int expected = codes * 6 / 10;
  for (int digit = 0; digit < 10; ++digit) {
    SCOPED_TRACE(digit);
    EXPECT_NEAR(counts[digit], expected, 1000);
  }
}

TEST(LinkCodeNew, draws_again_for_bytes_from_250_and_maps_the_rest_modulo_10) {
  ScriptedRandom random({250, 251, 252, 253, 254, 255, 0, 9, 249, 10, 123, 255, 77});
  auto code = link_code_new(random);
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(code.value().view(), "099037");
  EXPECT_EQ(random.left(), 0u);
}

TEST(LinkCodeNew, a_failing_source_gives_no_code) {
  ScriptedRandom random({1, 2, 3});
  auto code = link_code_new(random);
  ASSERT_FALSE(code.ok());
  EXPECT_EQ(code.error().kind(), E2eError::Kind::StorageFailure);
  EXPECT_EQ(code.error().text(), "storage: no randomness: the script ran out");
}

}  // namespace
}  // namespace zelto::chat_e2e
