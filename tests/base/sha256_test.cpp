// SHA-256 against FIPS 180-4's examples, whole and in pieces, and the hex text of bytes.

#include "base/sha256.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "base/hex.hpp"

namespace zelto::base {
namespace {

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, hashes_the_standard_examples_whole_and_in_pieces) {
  const struct {
    std::string text;
    std::string digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hex_lower(sha256(bytes_of(c.text))), c.digest);
    Sha256Stream stream;
    const std::string_view text = c.text;
    // The 56-byte message goes in as eleven pieces of 5 and one of 1, with substr shortening the
    // last. With its padding byte and 8-byte length it needs 65 bytes, so finishing must run into
    // a second 64-byte block. The empty text never enters the loop.
    for (std::size_t at = 0; at < text.size(); at += 5) stream.update(bytes_of(text.substr(at, 5)));
    // An empty update must leave the digest as it was.
    stream.update({});
    EXPECT_EQ(hex_lower(stream.finish()), c.digest);
  }
}

TEST(Hex, writes_two_lower_case_digits_a_byte_and_reads_either_case) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(hex_lower(bytes), "000fa5ff");
  EXPECT_EQ(hex_lower({}), "");
  // The refused characters are the neighbours of the accepted ranges: '/' and ':' around the
  // digits, '@' and 'G' around A to F, '`' and 'g' around a to f. A bound that is off by one shows
  // up here.
  const struct {
    char digit;
    int value;
  } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', -1},
               {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\0', -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digit);
    EXPECT_EQ(hex_digit_value(c.digit), c.value);
  }
}

}  // namespace
}  // namespace zelto::base
