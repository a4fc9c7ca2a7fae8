// The text form of the session's secret-store item: what older and damaged items read as, and
// that written items read back.

#include "core/session/stored_session.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base64.hpp"

namespace zelto::core {
namespace {

constexpr std::string_view user_a = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr std::string_view user_b = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

std::vector<std::uint8_t> filled(std::uint8_t value, std::size_t size = 32) {
  return std::vector<std::uint8_t>(size, value);
}

// Base64 of `size` equal bytes. 32 bytes give 44 characters, the last one "="; other sizes make
// keys of the wrong length.
std::string key_text(std::uint8_t value, std::size_t size = 32) {
  return base64_encode(filled(value, size));
}

// Dereferences the parse result unchecked, so it is only for texts known to be valid.
Uuid uuid(std::string_view text) { return *Uuid::parse(text); }

StoredSession read(const std::string& text) {
  return stored_session_read(base::SecretString(text));
}

// The four-iterator form of std::equal compares the lengths too, so a longer or shorter key never
// matches.
bool key_is(const base::SecretBytes& key, std::uint8_t value) {
  auto expected = filled(value);
  return std::equal(key.view().begin(), key.view().end(), expected.begin(), expected.end());
}

// Reading is all or nothing here: a duplicate key, a wrong type, a kept entry without its key, a
// leading space or trailing text makes the entire input the token, with no field salvaged. A more
// lenient parser would turn some of these tokens into items and change what the caller gets.
TEST(StoredSessionRead, texts_that_are_no_readable_item_are_the_whole_text_as_token) {
  const std::string k = key_text(1);
  const std::string cases[] = {
      "abc",
      "",
      " {\"t\":\"tok\"}",
      "{\"t\":\"tok\",\"u\":\"not-a-uuid\"}",
      "{\"k\":null}",
      "{\"t\":\"a\",\"t\":\"b\"}",
      "{\"t\":\"tok\"} x",
      "{\"t\":5}",
      "{\"t\":\"tok\",\"k\":7}",
      "{\"t\":\"tok\",\"p\":null}",
      "{\"t\":\"tok\",\"p\":[{\"u\":\"" + std::string(user_a) + "\"}]}",
      "{\"t\":\"tok\",\"p\":[{\"u\":\"" + std::string(user_a) + "\",\"k\":\"" + k + "\",\"k\":\"" +
          k + "\"}]}",
      "{\"t\":\"tok\"",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    StoredSession session = read(text);
    EXPECT_EQ(session.token.view(), text);
    EXPECT_FALSE(session.key);
    EXPECT_FALSE(session.user);
    EXPECT_TRUE(session.kept.empty());
  }
}

TEST(StoredSessionRead, reads_fields_and_skips_unknown_keys) {
  // Unknown keys appear at the top level with a nested value and inside a kept entry, so both
  // levels must skip them. The final newline is accepted, unlike the trailing "x" in the test
  // above.
  const std::string text = "{\"x\":[1,{}],\"t\":\"tok\\\"en\",\"k\":\"" + key_text(7) +
                           "\",\"u\":\"" + std::string(user_a) + "\",\"p\":[{\"u\":\"" +
                           std::string(user_b) + "\",\"z\":1,\"k\":\"" + key_text(9) + "\"}]}\n";
  StoredSession session = read(text);
  EXPECT_EQ(session.token.view(), "tok\"en");
  ASSERT_TRUE(session.key);
  EXPECT_TRUE(key_is(*session.key, 7));
  EXPECT_EQ(session.user, uuid(user_a));
  ASSERT_EQ(session.kept.size(), 1u);
  EXPECT_EQ(session.kept[0].user, uuid(user_b));
  EXPECT_TRUE(key_is(session.kept[0].key, 9));
}

// A key that is a string but not a valid one costs only itself; token and user survive. A key of
// another type, such as 7, spoils the whole item instead.
TEST(StoredSessionRead, a_key_that_is_not_32_canonical_bytes_is_dropped_alone) {
  std::string unpadded = key_text(7);
  unpadded.pop_back();
  std::string loose_bits = key_text(7);
  // 43 characters carry 258 bits for 256 bits of key, so the last one has two spare bits. 'B'
  // stands for 000001, which sets one of them; a lax decoder would still return 32 bytes.
  loose_bits[42] = 'B';  // the two bits past the last byte are not zero
  // The 33-byte key also encodes to 44 characters, so checking the length of the text would not
  // catch it.
  const std::string cases[] = {key_text(7, 3), unpadded, loose_bits, key_text(7, 33), "!!"};
  for (const std::string& key : cases) {
    SCOPED_TRACE(key);
    StoredSession session =
        read("{\"t\":\"tok\",\"k\":\"" + key + "\",\"u\":\"" + std::string(user_a) + "\"}");
    EXPECT_EQ(session.token.view(), "tok");
    EXPECT_FALSE(session.key);
    EXPECT_EQ(session.user, uuid(user_a));
  }
}

TEST(StoredSessionRead, kept_entries_with_bad_keys_are_dropped_and_order_stays) {
  // Null is allowed for "k" and "u", though not for "p". user_a comes twice: the entry with 31
  // bytes is dropped and the later one with key 3 stays behind user_b.
  const std::string text = "{\"t\":\"tok\",\"k\":null,\"u\":null,\"p\":[{\"u\":\"" +
                           std::string(user_a) + "\",\"k\":\"" + key_text(1, 31) + "\"},{\"u\":\"" +
                           std::string(user_b) + "\",\"k\":\"" + key_text(2) + "\"},{\"u\":\"" +
                           std::string(user_a) + "\",\"k\":\"" + key_text(3) + "\"}]}";
  StoredSession session = read(text);
  ASSERT_EQ(session.kept.size(), 2u);
  EXPECT_EQ(session.kept[0].user, uuid(user_b));
  EXPECT_EQ(session.kept[1].user, uuid(user_a));
  EXPECT_TRUE(key_is(session.kept[1].key, 3));
}

TEST(StoredSessionRead, an_empty_token_moves_the_account_into_the_kept_list) {
  // Starts with a comma because it is spliced in after the token. Key 5 marks the current account,
  // key 2 the listed ones, so the checks can tell which survived.
  const std::string current =
      ",\"k\":\"" + key_text(5) + "\",\"u\":\"" + std::string(user_a) + "\"";
  {
    StoredSession session = read("{\"t\":\"\"" + current + ",\"p\":[{\"u\":\"" +
                                 std::string(user_b) + "\",\"k\":\"" + key_text(2) + "\"}]}");
    EXPECT_TRUE(session.token.empty());
    EXPECT_FALSE(session.key);
    EXPECT_FALSE(session.user);
    ASSERT_EQ(session.kept.size(), 2u);
    // The current account is appended, after the entries already listed.
    EXPECT_EQ(session.kept[1].user, uuid(user_a));
    EXPECT_TRUE(key_is(session.kept[1].key, 5));
  }
  {
    // Already kept: the listed key stays, the current one is dropped.
    StoredSession session = read("{\"t\":\"\"" + current + ",\"p\":[{\"u\":\"" +
                                 std::string(user_a) + "\",\"k\":\"" + key_text(2) + "\"}]}");
    ASSERT_EQ(session.kept.size(), 1u);
    EXPECT_TRUE(key_is(session.kept[0].key, 2));
    EXPECT_FALSE(session.user);
  }
}

TEST(StoredSessionWrite, writes_the_exact_compact_form) {
  StoredSession empty;
  empty.token = base::SecretString("tok");
  // An absent key or user is written as null, but an empty kept list leaves "p" out altogether.
  EXPECT_EQ(stored_session_write(empty).view(), "{\"t\":\"tok\",\"k\":null,\"u\":null}");

  StoredSession full;
  full.token = base::SecretString("a\"b\\c\n");
  full.key = base::SecretBytes(std::span<const std::uint8_t>(filled(7)));
  // Parsed from upper case without hyphens, yet written in lower case with them, so the output
  // doesn't depend on how the id was spelled.
  full.user = Uuid::parse("0F8FAD5BD9CB469FA16570867728950E");
  full.kept.push_back(
      Kept{uuid(user_b), base::SecretBytes(std::span<const std::uint8_t>(filled(9)))});
  EXPECT_EQ(stored_session_write(full).view(), "{\"t\":\"a\\\"b\\\\c\\n\",\"k\":\"" + key_text(7) +
                                                   "\",\"u\":\"" + std::string(user_a) +
                                                   "\",\"p\":[{\"u\":\"" + std::string(user_b) +
                                                   "\",\"k\":\"" + key_text(9) + "\"}]}");
}

TEST(StoredSessionWrite, written_items_read_back) {
  StoredSession session;
  // JSON allows a control byte in a string only as an escape, so the writer must escape it and the
  // reader undo that, while the two-byte UTF-8 letter has to come through unchanged.
  session.token = base::SecretString("token-\x01-\xc3\xa9");
  session.key = base::SecretBytes(std::span<const std::uint8_t>(filled(4)));
  session.user = uuid(user_a);
  session.kept.push_back(
      Kept{uuid(user_b), base::SecretBytes(std::span<const std::uint8_t>(filled(6)))});

  StoredSession back = stored_session_read(stored_session_write(session));
  EXPECT_EQ(back.token.view(), session.token.view());
  ASSERT_TRUE(back.key);
  EXPECT_TRUE(key_is(*back.key, 4));
  EXPECT_EQ(back.user, session.user);
  ASSERT_EQ(back.kept.size(), 1u);
  EXPECT_EQ(back.kept[0].user, uuid(user_b));
  EXPECT_TRUE(key_is(back.kept[0].key, 6));
}

}  // namespace
}  // namespace zelto::core
