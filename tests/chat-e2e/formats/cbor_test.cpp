/*
 * Checks CborWriter's exact output bytes and CborReader's handling of valid, lenient and broken
 * input. Integers make the round trip through both classes, while the other reader tests feed
 * hand-written bytes. A read reports trouble through the reader's own state, so the tests look at
 * failed() and error() after reading rather than at each call's result.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "chat-e2e/formats/cbor_reader.hpp"
#include "chat-e2e/formats/cbor_writer.hpp"

namespace zelto::chat_e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes of(const crypto::SecretBytes& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// A value up to 23 sits in the head byte itself; larger ones follow it in 1, 2, 4 or 8 bytes, and
// the cases stand on both sides of each step. A negative value v is stored as -1 - v, so -25
// becomes 24 and is written 0x38 0x18, and the int64 minimum becomes 2^63 - 1 without overflowing.
TEST(CborWriter, integers_and_lengths_take_the_shortest_head) {
  const struct {
    std::int64_t value;
    Bytes encoded;
  } cases[] = {
      {0, {0x00}},
      {23, {0x17}},
      {24, {0x18, 0x18}},
      {255, {0x18, 0xff}},
      {256, {0x19, 0x01, 0x00}},
      {65'535, {0x19, 0xff, 0xff}},
      {65'536, {0x1a, 0x00, 0x01, 0x00, 0x00}},
      {4'294'967'295, {0x1a, 0xff, 0xff, 0xff, 0xff}},
      {4'294'967'296, {0x1b, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {-1, {0x20}},
      {-24, {0x37}},
      {-25, {0x38, 0x18}},
      {-256, {0x38, 0xff}},
      {-257, {0x39, 0x01, 0x00}},
      {std::numeric_limits<std::int64_t>::min(),
       {0x3b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CborWriter writer;
    writer.integer(c.value);
    EXPECT_EQ(of(writer.out()), c.encoded);
    CborReader reader(writer.out());
    EXPECT_EQ(reader.read_integer(), c.value);
    EXPECT_FALSE(reader.failed());
  }
}

// map(4) and array(2) write only a head with the count, so the caller must follow with exactly
// that many pairs or items. The keys v, b, ok, a are deliberately unsorted: the expected bytes
// show that the writer does not reorder them.
TEST(CborWriter, writes_a_map_of_each_type_in_the_callers_order) {
  CborWriter writer;
  writer.map(4);
  writer.text("v");
  writer.unsigned_int(1);
  writer.text("b");
  writer.bytes(std::vector<std::uint8_t>{0xaa, 0xbb});
  writer.text("ok");
  writer.boolean(true);
  writer.text("a");
  writer.array(2);
  writer.boolean(false);
  writer.text("");
  EXPECT_EQ(of(writer.out()), (Bytes{0xa4, 0x61, 'v', 0x01, 0x61, 'b', 0x42, 0xaa, 0xbb, 0x62, 'o',
                                     'k', 0xf5, 0x61, 'a', 0x82, 0xf4, 0x60}));
}

TEST(CborReader, tolerates_long_heads_indefinite_lengths_and_unknown_items) {
  // {_ "k": (_ h'01', h'0203'), "n": 0x19 0x0005, "x": [_ 1, {"y": tag(1) 2}], "z": null}
  const Bytes input = {0xbf, 0x61, 'k',  0x5f, 0x41, 0x01, 0x42, 0x02, 0x03, 0xff,
                       0x61, 'n',  0x19, 0x00, 0x05, 0x61, 'x',  0x9f, 0x01, 0xa1,
                       0x61, 'y',  0xc1, 0x02, 0xff, 0x61, 'z',  0xf6, 0xff, 0x00};
  CborReader reader(input);
  auto map = reader.enter_map();
  Bytes k;
  std::uint64_t n = 0;
  bool z_null = false;
  // Each pass must consume the key and its whole value, or the next key would be read from the
  // middle of an item.
  while (reader.next(map)) {
    const std::string key = reader.read_text();
    if (key == "k") {
      k = of(reader.read_bytes());
    } else if (key == "n") {
      n = reader.read_unsigned();
    } else if (key == "z") {
      z_null = reader.skip_null();
    } else {
      // For "x" this one call passes the indefinite array, the map and tag inside it, and the
      // array's own break byte; the outer map's break is left for next() to find.
      reader.skip();
    }
  }
  ASSERT_FALSE(reader.failed()) << reader.error();
  EXPECT_EQ(k, (Bytes{0x01, 0x02, 0x03}));
  EXPECT_EQ(n, 5u);
  EXPECT_TRUE(z_null);
  EXPECT_EQ(reader.offset(), input.size() - 1);  // the trailing byte is left unread
}

// 0x81 is the head of a one-item array, so depth 2 gives 81 81 00, which is [[0]].
Bytes nested_arrays(int depth) {
  Bytes input(static_cast<std::size_t>(depth), 0x81);
  input.push_back(0x00);
  return input;
}

TEST(CborReader, each_fault_is_described_and_sticks) {
  // Some inputs need a closer look: the huge length is 2^64 - 1, which would wrap if added to an
  // offset, and ed a0 80 is the UTF-8 pattern for the surrogate U+D800.
  const struct {
    const char* name;
    Bytes input;
    const char* error;
    bool as_text = false;  // read as a text string rather than skipped
  } cases[] = {
      {"empty", {}, "end of input"},
      {"cut head", {0x19, 0x01}, "end of input"},
      {"cut string", {0x43, 0x01, 0x02}, "end of input"},
      {"reserved head", {0x1c}, "malformed item head"},
      {"indefinite integer", {0x1f}, "malformed item head"},
      {"wrong type", {0x41, 0x00}, "expected a text string", true},
      {"not UTF-8", {0x62, 0xc3, 0x28}, "text is not UTF-8", true},
      {"surrogate", {0x63, 0xed, 0xa0, 0x80}, "text is not UTF-8", true},
      {"stray break", {0x81, 0xff}, "unexpected break"},
      {"huge length", {0x5b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "end of input"},
      {"unclosed indefinite", {0x9f, 0x01}, "end of input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CborReader reader(c.input);
    if (c.as_text) {
      (void)reader.read_text();
    } else {
      reader.skip();
    }
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error(), c.error);
    // After a fault a further read yields 0 and the first message stays, so a caller may read
    // several items and check once at the end.
    EXPECT_EQ(reader.read_unsigned(), 0u);
    EXPECT_EQ(reader.error(), c.error);
  }
}

TEST(CborReader, nesting_stops_past_256_containers_and_tags) {
  for (const auto& [depth, fails] : {std::pair{256, false}, std::pair{257, true}}) {
    SCOPED_TRACE(depth);
    const Bytes input = nested_arrays(depth);
    CborReader reader(input);
    reader.skip();
    EXPECT_EQ(reader.failed(), fails);
    if (fails) {
      EXPECT_EQ(reader.error(), "nesting too deep");
    }
  }
  // Tags count towards the same limit as arrays, so a long chain of them ends in an error instead
  // of ever deeper nesting.
  Bytes tags(100'000, 0xc1);
  tags.push_back(0x00);
  CborReader reader(tags);
  reader.skip();
  EXPECT_EQ(reader.error(), "nesting too deep");
}

}  // namespace
}  // namespace zelto::chat_e2e
