// The UUID text forms that parse, and the canonical form written.

#include <string>
#include <string_view>
#include <unordered_set>

#include <gtest/gtest.h>

#include "core/base/uuid.hpp"

namespace zelto::core {
namespace {

// Parses UUID texts and compares what they print with this lowercase, hyphenated form, whatever
// case or wrapping they came in. A second table holds near misses that must give no value. The
// remaining tests work on the sixteen bytes directly: the bits that mark a version 4 id, and the
// ordering, equality and hashing that let ids serve as container keys.
constexpr std::string_view canonical = "0123abcd-ef01-4567-89ab-cdef01234567";

TEST(Uuid, accepts_the_documented_forms) {
  const std::string_view cases[] = {
      "0123abcd-ef01-4567-89ab-cdef01234567",
      "0123ABCD-EF01-4567-89AB-CDEF01234567",
      "0123AbCd-eF01-4567-89aB-cDeF01234567",
      "0123abcdef01456789abcdef01234567",
      "0123ABCDEF01456789ABCDEF01234567",
      "{0123abcd-ef01-4567-89ab-cdef01234567}",
      "{0123ABCD-EF01-4567-89AB-CDEF01234567}",
      "urn:uuid:0123abcd-ef01-4567-89ab-cdef01234567",
      "URN:UUID:0123ABCD-EF01-4567-89AB-CDEF01234567",
      "Urn:Uuid:0123abcd-ef01-4567-89ab-cdef01234567",
  };
  for (std::string_view text : cases) {
    auto id = Uuid::parse(text);
    // Stops the test before the empty result of a failed parse would be dereferenced.
    ASSERT_TRUE(id) << text;
    EXPECT_EQ(id->to_string(), canonical) << text;
  }
}

TEST(Uuid, rejects_everything_else) {
  // Most entries are one change away from an accepted form. The 36-character text with digits in
  // the hyphen places shows that length alone is not enough, and "-+d" and "-0x" would get past a
  // lenient number parser. Braces and the urn prefix are accepted only around the hyphenated form.
  // The last literal is split because the digits after \x90 would otherwise join the escape.
  const std::string_view cases[] = {
      "",
      "0123abcd-ef01-4567-89ab-cdef0123456",    // 35
      "0123abcd-ef01-4567-89ab-cdef012345678",  // 37
      "0123abcdef01456789abcdef0123456",        // 31 digits
      "0123abcdef01456789abcdef012345678",      // 33 digits
      "0123abc-def01-4567-89ab-cdef01234567",   // hyphen moved
      "0123abcd_ef01_4567_89ab_cdef01234567",
      "0123abcd-ef01-4567-89ab-cdef0123456g",
      "0123abcd-ef01-4567-89ab-cdef0123456 ",
      " 0123abcd-ef01-4567-89ab-cdef01234567",
      "0123abcd-ef01-4567-89ab-cdef01234567\n",
      "0123abcd-ef01-4567-89ab-+def01234567",
      "0123abcd-ef01-4567-89ab-0xef01234567",
      "0123abcd0ef0104567089ab0cdef01234567",  // 36 without hyphens
      "{0123abcdef01456789abcdef01234567}",
      "{0123abcd-ef01-4567-89ab-cdef01234567",
      "0123abcd-ef01-4567-89ab-cdef01234567}",
      "(0123abcd-ef01-4567-89ab-cdef01234567)",
      "[0123abcd-ef01-4567-89ab-cdef01234567]",
      "{{0123abcd-ef01-4567-89ab-cdef01234567}}",
      "urn:uuid:0123abcdef01456789abcdef01234567",
      "urn:uuid:{0123abcd-ef01-4567-89ab-cdef01234567}",
      "urn:uuid: 0123abcd-ef01-4567-89ab-cdef01234567",
      "uuid:0123abcd-ef01-4567-89ab-cdef01234567",
      "urn:uuid0123abcd-ef01-4567-89ab-cdef01234567",
      "urn-uuid:0123abcd-ef01-4567-89ab-cdef01234567",
      "urn:uuid:",
      "\xEF\xBC\x90"
      "123abcd-ef01-4567-89ab-cdef01234567",  // full-width zero
  };
  for (std::string_view text : cases) EXPECT_FALSE(Uuid::parse(text)) << text;
}

TEST(Uuid, v4_sets_version_and_variant_bits_only) {
  Uuid::Bytes ones;
  ones.fill(0xff);
  // All-ones and all-zero input together show which bits are forced: the high half of byte 6
  // becomes 4, and the top two bits of byte 8 become 10, so ff turns into bf and 00 into 80. The
  // other bits pass through.
  EXPECT_EQ(Uuid::v4_from_random(ones).to_string(), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  EXPECT_EQ(Uuid::v4_from_random({}).to_string(), "00000000-0000-4000-8000-000000000000");
}

TEST(Uuid, compares_and_hashes_by_bytes) {
  Uuid a = *Uuid::parse("00000000-0000-0000-0000-000000000001");
  Uuid b = *Uuid::parse("{00000000-0000-0000-0000-000000000001}");
  Uuid c = *Uuid::parse("10000000-0000-0000-0000-000000000000");
  EXPECT_EQ(a, b);
  // The first byte decides, 00 against 10. Comparing from the last byte would put c first, as it
  // ends in 00 and a in 01.
  EXPECT_LT(a, c);
  EXPECT_EQ(Uuid(), Uuid::from_bytes({}));
  EXPECT_EQ(Uuid::from_bytes(c.bytes()), c);
  // Equal ids parsed from different texts must share a hash, so a and b take one place in the set.
  std::unordered_set<Uuid> set{a, b, c};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace zelto::core
