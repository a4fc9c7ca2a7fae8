// Compact JSON writing: escaping, structure, absent values, and records written in declaration
// order reading back to the same values.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core::json {
namespace {

using namespace std::string_view_literals;

// Checks JSON output against exact expected text, first for single strings, then for hand-driven
// Writer calls, and last for a small record. Strings go through to_json, and some of the results
// are parsed again with read_document to show that writer and reader agree. The Profile record
// joins both directions: write_json emits its fields in a fixed order and read_json takes them
// back by the same names. A Writer collects text until take hands it over, so the calls before
// take must form one complete value.
TEST(JsonWriter, escapes_strings_like_a_compact_serializer) {
  struct Case {
    std::string_view text;
    std::string_view json;
  };
  // The sv suffix takes the length from the literal. Without it "a\0b" would be measured as a C
  // string and end at the zero byte, leaving only "a". The last three entries show that 0x7f and
  // multi-byte characters, U+2028 among them, pass through unescaped.
  const Case cases[] = {
      {"", R"("")"},
      {"plain / text", R"("plain / text")"},
      {"\"\\", R"("\"\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\x01\x1f"sv, R"("\u0001\u001f")"},
      {"a\0b"sv, R"("a\u0000b")"},
      {"\x7f", "\"\x7f\""},
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_json(c.text), c.json) << testing::PrintToString(std::string(c.text));
  }
}

TEST(JsonWriter, replaces_invalid_utf8_with_replacement_characters) {
  // Builds the UTF-8 bytes of U+FFFD count times, so r(2) is six bytes long.
  auto r = [](int count) {
    std::string replacements;
    for (int i = 0; i < count; ++i) replacements += "\xEF\xBF\xBD";
    return replacements;
  };
  struct Case {
    std::string_view text;
    std::string expected;  // between the quotes
  };
  // A well-formed start that is cut off costs one replacement, while a byte that cannot continue
  // what came before counts separately. In ED A0 80, A0 may not follow ED, so ED ends alone and
  // the two bytes left are strays: three replacements. The last text is split into two literals
  // because "\x98b" would be read as one longer hex escape.
  const Case cases[] = {
      {"\xFF", r(1)},
      {"a\xC3", "a" + r(1)},
      {"\xE2\x82x", r(1) + "x"},   // one for the cut sequence
      {"\xC0\xAF", r(2)},          // overlong
      {"\xED\xA0\x80", r(3)},      // surrogate
      {"\xF4\x90\x80\x80", r(4)},  // above U+10FFFF
      {"\x80\xC3\xA9", r(1) + "\xC3\xA9"},
      {"a\xF0\x9F\x98"
       "b",
       "a" + r(1) + "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_json(c.text), "\"" + c.expected + "\"")
        << testing::PrintToString(std::string(c.text));
  }
}

TEST(JsonWriter, any_bytes_give_valid_json_that_reads_back_as_utf8) {
  std::vector<std::string> texts;
  for (int a = 0; a < 256; ++a) {
    texts.push_back(std::string(1, static_cast<char>(a)));
    // The second bytes sit at edges of the continuation ranges: ED 9F 80 is a valid character,
    // while ED A0 80 is a surrogate.
    for (int b : {0x00, 0x41, 0x80, 0x9f, 0xa0, 0xbf, 0xc0, 0xef, 0xf4}) {
      texts.push_back({static_cast<char>(a), static_cast<char>(b), '\x80'});
    }
  }
  for (const std::string& text : texts) {
    std::string json = to_json(text);
    // Only success is checked here, since invalid bytes were replaced on writing and the value may
    // differ from the input.
    auto read = read_document<std::string>(json);
    ASSERT_TRUE(read.ok()) << testing::PrintToString(text) << " -> "
                           << testing::PrintToString(json);
  }
  // Valid text comes back unchanged.
  std::string valid = "\x01 \"\\ \xC3\xA9 \xF0\x9F\x98\x80 \x7f";
  EXPECT_EQ(*read_document<std::string>(to_json(valid)), valid);
}

TEST(JsonWriter, writes_compact_structure) {
  Writer w;
  w.begin_object();
  w.key("a");
  w.begin_array();
  // The two 64-bit extremes would lose digits if they passed through a double.
  w.value(std::numeric_limits<std::int64_t>::min());
  w.value(std::numeric_limits<std::uint64_t>::max());
  // An 8-bit integer has to come out as the number -1, not as a character.
  w.value(std::int8_t{-1});
  w.value(true);
  w.null();
  w.begin_object();
  w.end_object();
  w.begin_array();
  w.end_array();
  // Raw text is inserted as it stands but still takes its separating comma like other array
  // elements.
  w.raw(R"({"x":[1]})");
  w.end_array();
  w.field("k\"", "v");
  w.field("u", Uuid::from_bytes({0xAB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // An absent optional is written as null by field and left out with its key by field_if. The
  // value 0 below shows that presence decides, not truth.
  w.field("none", std::optional<int>{});
  w.field_if("left_out", std::optional<int>{});
  w.field_if("kept", std::optional<int>{0});
  w.field("list", std::vector<std::string>{"x", "y"});
  // The entries are listed in descending order, but the map sorts its keys, so 0a… is written
  // before ab….
  w.field("by_id",
          std::map<Uuid, int>{{Uuid::from_bytes({0xAB}), 2}, {Uuid::from_bytes({0x0A}), 1}});
  w.end_object();
  EXPECT_EQ(w.take(),
            R"({"a":[-9223372036854775808,18446744073709551615,-1,true,null,{},[],{"x":[1]}],)"
            R"("k\"":"v","u":"ab010203-0405-0607-0809-0a0b0c0d0e0f","none":null,"kept":0,)"
            R"("list":["x","y"],"by_id":{"0a000000-0000-0000-0000-000000000000":1,)"
            R"("ab000000-0000-0000-0000-000000000000":2}})");
}

// The member names are not in alphabetical order, so sorted output would not match the expected
// text.
struct Profile {
  std::string zeta;
  std::optional<std::string> alpha;
  std::vector<std::int64_t> middle;
  bool flag = false;
};

void write_json(Writer& w, const Profile& p) {
  w.begin_object();
  w.field("zeta", p.zeta);
  w.field("alpha", p.alpha);
  w.field("middle", p.middle);
  w.field("flag", p.flag);
  w.end_object();
}

// The names must match those in write_json. An alpha written as null comes back as an empty
// optional.
Status read_json(Reader& r, Profile& p) {
  return read_record(r, required("zeta", p.zeta), optional("alpha", p.alpha),
                     required("middle", p.middle), defaulted("flag", p.flag));
}

TEST(JsonWriter, records_keep_declaration_order_and_read_back) {
  const Profile profiles[] = {
      {"z\n\xC3\xA9", "a", {-1, 0, std::numeric_limits<std::int64_t>::max()}, true},
      {"", std::nullopt, {}, false},
  };
  const std::string_view expected[] = {
      "{\"zeta\":\"z\\n\xC3\xA9\",\"alpha\":\"a\",\"middle\":[-1,0,9223372036854775807],"
      "\"flag\":true}",
      R"({"zeta":"","alpha":null,"middle":[],"flag":false})",
  };
  for (std::size_t i = 0; i < std::size(profiles); ++i) {
    std::string json = to_json(profiles[i]);
    EXPECT_EQ(json, expected[i]);
    auto back = read_document<Profile>(json);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->zeta, profiles[i].zeta);
    EXPECT_EQ(back->alpha, profiles[i].alpha);
    EXPECT_EQ(back->middle, profiles[i].middle);
    EXPECT_EQ(back->flag, profiles[i].flag);
  }
}

TEST(JsonWriter, take_leaves_an_empty_writer) {
  Writer w;
  w.value(1);
  EXPECT_EQ(w.take(), "1");
  // Reuses the same writer: a digit or comma left from the first value would show up in the second
  // result.
  w.value(2);
  EXPECT_EQ(w.take(), "2");
}

}  // namespace
}  // namespace zelto::core::json
