// Strict base64: RFC 4648 vectors both ways, and the encodings refused, by the plain and the
// wiped forms alike.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/base64.hpp"

namespace zelto::base {
namespace {

// Each char is converted to an unsigned byte, so a char of "\xC3" would become 195 whatever the
// sign of char.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, rfc4648_vectors_both_ways) {
  struct Case {
    std::string_view plain;
    std::string_view encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64_encode(bytes_of(c.plain)), c.encoded);
    auto decoded = base64_decode(c.encoded);
    // Fatal, because the next check dereferences the result.
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(*decoded, bytes_of(c.plain)) << c.encoded;
    auto wiped = base64_decode_secret(c.encoded);
    ASSERT_TRUE(wiped) << c.encoded;
    EXPECT_EQ(std::vector<std::uint8_t>(wiped->begin(), wiped->end()), bytes_of(c.plain));
    // Starting from "[" shows that appending keeps the text already in the string.
    WipingString appended = "[";
    base64_append(appended, bytes_of(c.plain));
    EXPECT_EQ(std::string_view(appended), "[" + std::string(c.encoded));
  }
}

TEST(Base64, every_byte_value_round_trips_with_the_standard_alphabet) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  std::string encoded = base64_encode(all);
  // Byte 249 opens a group of three and 249 >> 2 is 62, which is '+'; byte 252 opens the next and
  // gives 63, '/'. So the run of all bytes reaches the last two letters of the alphabet.
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  // 37 leaves 1 when divided by 3, so the sizes 0, 37, 74 and on to 222 go through all three
  // padding lengths in turn. The full 256 bytes are not a step of this loop and are checked after
  // it.
  for (std::size_t size = 0; size <= all.size(); size += 37) {
    std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(base64_decode(base64_encode(part)), part) << size;
  }
  EXPECT_EQ(base64_decode(encoded), all);
}

TEST(Base64, refuses_anything_but_the_canonical_padded_form) {
  // In "Zh==" the 'h' is 33, binary 100001, and its low four bits belong to no byte; dropping them
  // would read the same "f" as "Zg==". In "Zm9=" the '9' is 61, whose low two bits are 01, where
  // "Zm8=" has 00.
  const std::string_view cases[] = {
      "Zg",     // padding missing
      "Zm8",    // padding missing
      "Zg=",    // short padding
      "Zg===",  // too much padding
      "Z===",   // one character cannot end a group
      "====",     "=Zg=",
      "Zg==Zg==",  // padding inside
      "Zm=v",
      "Zh==",  // unused bits set
      "Zm9=",  // unused bits set
      "Zm9v\n",   "Zm9v\r\n", " Zm9v",       "Zm 9v", "Zm9\tv",
      "Zm9-",  // URL-safe alphabet
      "Zm9_",     "Zm9v.",    "Zm9\xC3\xA9",
  };
  for (std::string_view text : cases) {
    EXPECT_FALSE(base64_decode(text)) << text;
    EXPECT_FALSE(base64_decode_secret(text)) << text;
  }
}

}  // namespace
}  // namespace zelto::base
