// The recovery phrase: BIP-39 with the English list, and typed words as people type them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::chat_e2e {
namespace {

using zelto::test::from_hex;
using zelto::test::to_hex;

// Checks the phrase in both directions: secrets turned into words, and typed text turned back into
// secrets or into an exact error. Fixed vectors pin the mapping, generated secrets check the round
// trip and the shape of the phrase, and two tables list typed input that must be read or refused.
// Secrets are written as hex and pass through a helper that dereferences the result of from_bytes,
// so it is meant only for hex of a secret's full length, 32 digits in the vectors.
RecoverySecret secret_of(const std::string& hex) {
  return *RecoverySecret::from_bytes(from_hex(hex));
}

// Gives the secret's hex after "parsed " when the text is accepted, so a case that should have
// been refused fails by showing what was read. The kind is checked here once for all the refusals.
std::string parse_error(std::string_view typed) {
  auto parsed = recovery_words_parse(typed);
  if (parsed.ok()) return "parsed " + to_hex(parsed.value().bytes());
  EXPECT_EQ(parsed.error().kind(), E2eError::Kind::RecoveryFailure);
  return parsed.error().text();
}

// The published BIP-39 vectors of 128-bit entropy.
struct PublishedVector {
  const char* entropy;
  const char* phrase;
};
// Twelve words of 11 bits hold 132 bits: 128 of entropy and 4 of checksum. With all-zero entropy
// the first eleven words have index 0, abandon. The last word has 7 zero bits and the checksum
// 0011, so its index is 3, about. With all ones the first eleven are index 2047, zoo, and the
// checksum 0101 makes the last 2037, wrong.
const PublishedVector published_vectors[] = {
    {"00000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
     "about"},
    {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
     "legal winner thank year wave sausage worth useful legal winner thank yellow"},
    {"80808080808080808080808080808080",
     "letter advice cage absurd amount doctor acoustic avoid letter advice cage above"},
    {"ffffffffffffffffffffffffffffffff", "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"},
    {"9e885d952ad362caeb4efe34a8e91bd2",
     "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic"},
};

TEST(RecoveryWords, makes_and_reads_the_published_phrases) {
  for (const auto& vector : published_vectors) {
    SCOPED_TRACE(vector.entropy);
    // Making and reading are each compared with the fixed vector and not with each other, so a
    // mistake shared by both cannot cancel out.
    EXPECT_EQ(recovery_words_make(secret_of(vector.entropy)).view(), vector.phrase);
    auto parsed = recovery_words_parse(vector.phrase);
    ASSERT_TRUE(parsed.ok()) << parsed.error().text();
    EXPECT_EQ(to_hex(parsed.value().bytes()), vector.entropy);
  }
}

TEST(RecoveryWords, a_generated_secret_is_new_each_time_and_comes_back_from_its_words) {
  auto first = recovery_secret_generate();
  auto second = recovery_secret_generate();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.value().bytes().size(), recovery_secret_bytes);
  // Two equal secrets of 128 random bits are too unlikely to be chance, so a failure here points
  // at the generator.
  EXPECT_NE(to_hex(first.value().bytes()), to_hex(second.value().bytes()));
  const auto phrase = recovery_words_make(first.value());
  auto parsed = recovery_words_parse(phrase.view());
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  EXPECT_EQ(to_hex(parsed.value().bytes()), to_hex(first.value().bytes()));
}

TEST(RecoveryWords, the_phrase_is_twelve_lower_case_words_with_single_spaces) {
  base::SeededRandom random(51);
  for (int round = 0; round < 50; ++round) {
    const auto secret = *RecoverySecret::from_bytes(random.secret(recovery_secret_bytes));
    // Copied into a string because the phrase object returned here is a temporary that ends with
    // this statement, while the checks below go on reading the text.
    const std::string phrase(recovery_words_make(secret).view());
    SCOPED_TRACE(phrase);
    // Eleven spaces, none doubled and none at either end, leave exactly twelve words that are not
    // empty. Each of these checks needs the others: eleven spaces alone would also fit a phrase
    // with a leading space and eleven words.
    EXPECT_EQ(std::count(phrase.begin(), phrase.end(), ' '), 11);
    EXPECT_EQ(phrase.find("  "), std::string::npos);
    EXPECT_NE(phrase.front(), ' ');
    EXPECT_NE(phrase.back(), ' ');
    EXPECT_TRUE(std::all_of(phrase.begin(), phrase.end(),
                            [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); }));
  }
}

TEST(RecoveryWords, typed_words_are_read_whatever_their_case_and_white_space) {
  // The entropy of the second published vector. Each case below is that vector's phrase typed
  // differently, so all of them must come back to this one value.
  const std::string entropy = "7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f";
  // A run of white space counts as one separator, as with the carriage return and line feed
  // together, and white space at the ends adds no empty word. Several separators take more than
  // one byte in UTF-8, U+3000 for example takes three, so the text has to be split by code points
  // and not by bytes.
  const struct {
    const char* name;
    std::string typed;
  } cases[] = {
      {"capitals", "LEGAL WINNER Thank yEAR wave sausage worth useful legal winner thank YELLOW"},
      {"tabs",
       "legal\twinner\tthank\tyear\twave\tsausage\tworth\tuseful\tlegal\twinner\tthank\tyellow"},
      {"line breaks",
       "legal winner thank\nyear wave sausage\r\nworth useful legal\rwinner thank yellow"},
      {"several spaces",
       "legal   winner thank  year wave sausage worth    useful legal winner thank yellow"},
      {"white space at both ends",
       " \t\n legal winner thank year wave sausage worth useful legal winner thank yellow \n\t "},
      {"ideographic spaces (U+3000)",
       "legal\u3000winner\u3000thank\u3000year\u3000wave\u3000sausage\u3000worth\u3000useful"
       "\u3000legal\u3000winner\u3000thank\u3000yellow"},
      {"no-break spaces (U+00A0)",
       "legal\u00a0winner\u00a0thank\u00a0year\u00a0wave\u00a0sausage\u00a0worth\u00a0useful"
       "\u00a0legal\u00a0winner\u00a0thank\u00a0yellow"},
      {"vertical tab, form feed, U+0085, U+1680, U+2000, U+200A, U+2028, U+2029, U+202F, U+205F",
       "legal\vwinner\fthank\u0085year\u1680wave\u2000sausage\u200aworth\u2028useful"
       "\u2029legal\u202fwinner\u205fthank yellow"},
      // The full mapping turns the Kelvin sign into an ASCII k.
      {"Kelvin sign",
       "legal winner THAN\u212a year wave sausage worth useful legal winner thank yellow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = recovery_words_parse(c.typed);
    ASSERT_TRUE(parsed.ok()) << parsed.error().text();
    EXPECT_EQ(to_hex(parsed.value().bytes()), entropy);
  }
}

// The cases fix the order of the checks: the number of words, then each word against the list,
// then the checksum. "legal.winner" is not in the list, but it leaves eleven words and so gets the
// error about the count. Words are numbered from 0, so the misspelt fourth word is word 3, and
// where several words are wrong, as with the commas, the first is reported. The message gives the
// word's place and not the word itself.
TEST(RecoveryWords, refuses_what_is_not_twelve_list_words_with_their_checksum) {
  const std::string twelve_words = "recovery: a recovery key is 12 words";
  // The checksum cases use list words only, so that they reach the last check. Ending in year
  // instead of yellow moves the last index from 2040 to 2039: the 7 entropy bits stay all ones,
  // while the checksum goes from 1000 to 0111 and no longer matches.
  const struct {
    const char* name;
    std::string typed;
    std::string error;
  } cases[] = {
      {"eleven words", "legal winner thank year wave sausage worth useful legal winner thank",
       twelve_words},
      {"thirteen words",
       "legal winner thank year wave sausage worth useful legal winner thank yellow legal",
       twelve_words},
      {"commas without spaces",
       "legal,winner,thank,year,wave,sausage,worth,useful,legal,winner,thank,yellow", twelve_words},
      {"full stops between some words",
       "legal.winner thank year wave sausage worth useful legal winner thank yellow", twelve_words},
      // A zero-width space is not white space.
      {"zero-width spaces",
       "legal\u200bwinner thank year wave sausage worth useful legal winner thank yellow",
       twelve_words},
      {"nothing", "", twelve_words},
      {"only white space", " \t\n\u3000 ", twelve_words},
      {"a wrong last word (checksum)",
       "legal winner thank year wave sausage worth useful legal winner thank year",
       "recovery: not a recovery key: the checksum does not match"},
      {"two words swapped",
       "winner legal thank year wave sausage worth useful legal winner thank yellow",
       "recovery: not a recovery key: the checksum does not match"},
      {"a misspelt word",
       "legal winner thank yaer wave sausage worth useful legal winner thank yellow",
       "recovery: not a recovery key: word 3 is not in the word list"},
      {"commas after the words",
       "legal, winner, thank, year, wave, sausage, worth, useful, legal, winner, thank, yellow",
       "recovery: not a recovery key: word 0 is not in the word list"},
      // No decomposition or compatibility folding: an accent or a full-width letter stays.
      {"an accented letter",
       "legal winner thank year wave sausage worth useful legal winner thank yell\u00f3w",
       "recovery: not a recovery key: word 11 is not in the word list"},
      {"full-width letters",
       "legal winner thank year wave sausage worth useful legal winner "
       "\uff54\uff48\uff41\uff4e\uff4b"
       " yellow",
       "recovery: not a recovery key: word 10 is not in the word list"},
      // Capital I with a dot lower-cases to i and a combining dot, not to i.
      {"a dotted capital I",
       "legal w\u0130nner thank year wave sausage worth useful legal winner thank yellow",
       "recovery: not a recovery key: word 1 is not in the word list"},
      {"a long word",
       "legal winner thank year wave sausage worth useful legal winner thank " +
           std::string(100000, 'Y'),
       "recovery: not a recovery key: word 11 is not in the word list"},
      {"a malformed UTF-8 byte",
       "legal winner thank year wave sausage worth useful legal winner thank yell\xffw",
       "recovery: not a recovery key: word 11 is not in the word list"},
  };
  for (const auto& c : cases) {
    // The short name marks the failing case, since the typed text may be 100000 letters long or
    // hold characters that cannot be seen.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_error(c.typed), c.error);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
