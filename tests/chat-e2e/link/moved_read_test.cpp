// Reading the history move record: every form refused, forms that read the same as the written
// one, and what a read item holds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "chat-e2e/formats/link_moved.hpp"
#include "chat-e2e/link/moved_fixture.hpp"

namespace zelto::chat_e2e {
namespace {

using testing::item_where;
using testing::item_with;
using testing::page_with;
using testing::read_text;

// Feeds JSON texts to moved_read and checks the refusal's exact words or the record that comes
// out. Texts are put together from the fixture's helpers: item_with inserts extra keys into a full
// item, item_where replaces or removes one key, and page_with wraps items in a page. One large
// table holds refused texts, another holds texts that must read the same as the plainly written
// record. The remaining tests cover missing keys, defaults, empty values, deep nesting and error
// texts that must not repeat the input. This item is the sound one that the tables build on.
const std::string good_item = item_with(R"("body":"aGk=","deleted":false,)");
// One text for a total that is negative, fractional, too large or of another type.
const std::string bad_total = R"("total" is not a non-negative 64-bit integer)";

// The expected detail for the first item of a page, which is where page_where puts the altered
// one.
std::string bad_integer(std::string_view key) {
  return "items[0]: \"" + std::string(key) + "\" is not a signed 64-bit integer";
}

// A page of one item in which a single key has another value, or is left out when the value is
// none. Everything else in the item stays valid, so the refusal must come from that key.
std::string page_where(std::string_view key, std::optional<std::string_view> value) {
  return page_with(item_where(key, value));
}

TEST(MovedRead, refuses_each_malformed_form) {
  // Number rules go by spelling as well as value: 1.0 and 1e0 are refused although they equal 1.
  // The range cases sit one step outside: 18446744073709551616 is 2^64, -9223372036854775809 is
  // one below the signed minimum and 9223372036854775808 one above the maximum. The id with a
  // stray hyphen still has 36 characters, so a length check alone would let it through. A body
  // given first as null and then as text counts as repeated, so what matters is that the key was
  // seen, not that it held a value.
  const struct {
    // Shown with SCOPED_TRACE, so a failure in the loop names its row.
    const char* what;
    // Holds a std::string and not a C string because one row has a NUL byte in the middle, and the
    // part after it must reach the reader.
    std::string text;
    // The part after the common prefix, which the loop adds. A bad item puts its index in front,
    // counted from 0: a null after one good item is items[1]. Bytes that are not well-formed JSON
    // get the one text "not one JSON value", even inside a key that would be ignored, such as
    // 1e400, which no double can hold. A byte order mark and a NUL byte have texts of their own.
    std::string detail;
  } cases[] = {
      {"no value", "", "not one JSON value"},
      {"white space only", " \n", "not one JSON value"},
      {"an array", R"([{"k":"joined","chats":[]}])", "not a JSON object"},
      {"a string", R"("joined")", "not a JSON object"},
      {"no tag", R"({"chats":[]})", R"("k" is missing)"},
      {"tag without the final ed", R"({"k":"join","chats":[]})", R"("k" names no record)"},
      {"tag in another case", R"({"k":"Joined","chats":[]})", R"("k" names no record)"},
      {"tag a number", R"({"k":1,"chats":[]})", R"("k" is not a string)"},
      {"tag null", R"({"k":null,"chats":[]})", R"("k" is not a string)"},
      {"tag an array", R"({"k":["joined"],"chats":[]})", R"("k" is not a string)"},
      {"tag twice", R"({"k":"joined","k":"joined","chats":[]})", R"("k" is repeated)"},
      {"tag twice, the second different", R"({"k":"joined","chats":[],"k":"page"})",
       R"("k" is repeated)"},
      {"chats missing", R"({"k":"joined"})", R"("chats" is missing)"},
      {"chats twice", R"({"k":"joined","chats":[],"chats":[]})", R"("chats" is repeated)"},
      {"chats an object", R"({"k":"joined","chats":{}})", R"("chats" is not an array)"},
      {"chats null", R"({"k":"joined","chats":null})", R"("chats" is not an array)"},
      {"a chat not UUID text", R"({"k":"joined","chats":["0b8f3c2e"]})", "a chat is not UUID text"},
      {"a chat a number", R"({"k":"joined","chats":[1]})", "a chat is not UUID text"},
      {"a chat an array", R"({"k":"joined","chats":[["0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a"]]})",
       "a chat is not UUID text"},
      {"total missing", R"({"k":"page","items":[]})", R"("total" is missing)"},
      {"items missing", R"({"k":"page","total":0})", R"("items" is missing)"},
      {"total negative", R"({"k":"page","total":-1,"items":[]})", bad_total},
      {"total with a fraction", R"({"k":"page","total":1.0,"items":[]})", bad_total},
      {"total with an exponent", R"({"k":"page","total":1e2,"items":[]})", bad_total},
      {"total past 64 bits", R"({"k":"page","total":18446744073709551616,"items":[]})", bad_total},
      {"total a string", R"({"k":"page","total":"1","items":[]})", bad_total},
      {"total null", R"({"k":"page","total":null,"items":[]})", bad_total},
      {"total an object", R"({"k":"page","total":{},"items":[]})", bad_total},
      {"total twice", R"({"k":"page","total":1,"total":1,"items":[]})", R"("total" is repeated)"},
      {"items twice", R"({"k":"page","total":1,"items":[],"items":[]})", R"("items" is repeated)"},
      {"items an object", R"({"k":"page","total":1,"items":{}})", R"("items" is not an array)"},
      {"an item a number", page_with("1"), "items[0]: an item is not an object"},
      {"an item an array", page_with("[]"), "items[0]: an item is not an object"},
      {"an item null after a good one", page_with(good_item + ",null"),
       "items[1]: an item is not an object"},
      {"deleted as 1", page_where("deleted", "1"), R"(items[0]: "deleted" is not true or false)"},
      {"deleted as a string", page_where("deleted", R"("true")"),
       R"(items[0]: "deleted" is not true or false)"},
      {"deleted null", page_where("deleted", "null"),
       R"(items[0]: "deleted" is not true or false)"},
      {"seq with a fraction", page_where("seq", "1.0"), bad_integer("seq")},
      {"seq with an exponent", page_where("seq", "1e0"), bad_integer("seq")},
      {"seq a string", page_where("seq", R"("7")"), bad_integer("seq")},
      {"seq null", page_where("seq", "null"), bad_integer("seq")},
      {"seq below signed 64 bits", page_where("seq", "-9223372036854775809"), bad_integer("seq")},
      {"created_at_ms with an exponent", page_where("created_at_ms", "1.7e12"),
       bad_integer("created_at_ms")},
      {"changed_seq past signed 64 bits", page_where("changed_seq", "9223372036854775808"),
       bad_integer("changed_seq")},
      {"id not UUID text", page_where("id", R"("6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5")"),
       R"(items[0]: "id" is not UUID text)"},
      {"id with a stray hyphen", page_where("id", R"("6f1c2d3e4-b5a-4c7d-8e9f-0a1b2c3d4e5f")"),
       R"(items[0]: "id" is not UUID text)"},
      {"id null", page_where("id", "null"), R"(items[0]: "id" is not UUID text)"},
      {"conversation_id a number", page_where("conversation_id", "1"),
       R"(items[0]: "conversation_id" is not UUID text)"},
      {"sender a number", page_where("sender", "1"), R"(items[0]: "sender" is not a string)"},
      {"sender an object", page_where("sender", "{}"), R"(items[0]: "sender" has the wrong type)"},
      {"search_key null", page_where("search_key", "null"),
       R"(items[0]: "search_key" is not a string)"},
      {"body a number", page_where("body", "1"), R"(items[0]: "body" is not a string or null)"},
      {"body an array", page_where("body", R"(["aGk="])"),
       R"(items[0]: "body" has the wrong type)"},
      {"body twice", page_with(item_with(R"("body":"aGk=","body":"aGk=",)")),
       R"(items[0]: "body" is repeated)"},
      {"body twice, the first null", page_with(item_with(R"("body":null,"body":"aGk=",)")),
       R"(items[0]: "body" is repeated)"},
      {"deleted twice", page_with(item_with(R"("deleted":false,"deleted":false,)")),
       R"(items[0]: "deleted" is repeated)"},
      {"seq twice", page_with(item_with(R"("seq":7,)")), R"(items[0]: "seq" is repeated)"},
      {"a second value after the record", R"({"k":"joined","chats":[]} {})", "not one JSON value"},
      {"a byte after the record", R"({"k":"joined","chats":[]}x)", "not one JSON value"},
      {"a trailing comma", R"({"k":"joined","chats":[],})", "not one JSON value"},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       R"({"k":"joined","chats":[]})",
       "a byte order mark"},
      {"a NUL byte after the record", std::string(R"({"k":"joined","chats":[]})") + '\0' + "x",
       "a NUL byte"},
      {"ill-formed UTF-8 in a string", page_where("sender", "\"\xC3\x28\""), "not one JSON value"},
      {"a lone surrogate escape", page_where("search_key", R"("\ud800")"), "not one JSON value"},
      {"a raw control character in a string", page_where("search_key", "\"a\tb\""),
       "not one JSON value"},
      {"a number beyond a double in an unknown key", page_with(item_with(R"("x":1e400,)")),
       "not one JSON value"},
      {"single quotes", R"({'k':'joined','chats':[]})", "not one JSON value"},
      {"a comment", R"({"k":"joined",/* */"chats":[]})", "not one JSON value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = read_text(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind(), E2eError::Kind::Malformed);
    // Compares the whole text, so rewording any detail in the reader means changing this table
    // too.
    EXPECT_EQ(read.error().text(), "malformed history move record: " + c.detail);
  }
}

TEST(MovedRead, a_missing_required_item_key_refuses_the_record) {
  // The keys an item cannot do without. "body", "deleted" and "search_key" are not in the list
  // because they may be absent.
  for (const char* key :
       {"id", "conversation_id", "seq", "sender", "created_at_ms", "changed_seq"}) {
    SCOPED_TRACE(key);
    auto read = read_text(page_where(key, std::nullopt));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().text(),
              "malformed history move record: items[0]: \"" + std::string(key) + "\" is missing");
  }
}

// The input is private history, and error texts may end up where messages should not. The phrase
// is planted as an unknown key, as a value before a repeated key, as the tag, as a chat id, after
// the record, and as a key in front of broken JSON.
TEST(MovedRead, failure_details_name_no_part_of_the_input) {
  const std::string secret = "the secret words";
  const std::string texts[] = {
      page_with(item_with("\"" + secret + "\":1,\"deleted\":2,")),
      page_with(item_with("\"search_key\":\"" + secret + "\",\"search_key\":\"x\",")),
      R"({"k":")" + secret + R"(","chats":[]})",
      R"({"k":"joined","chats":[")" + secret + R"("]})",
      R"({"k":"joined","chats":[]} ")" + secret + R"(")",
      R"({"k":"joined",")" + secret + R"(":[tru]})",
  };
  for (const std::string& text : texts) {
    auto read = read_text(text);
    ASSERT_FALSE(read.ok()) << text;
    // Looks for one word of the phrase, so quoting just a part of the input is caught as well.
    EXPECT_EQ(read.error().text().find("secret"), std::string::npos) << read.error().text();
  }
}

TEST(MovedRead, forms_that_read_as_the_written_record) {
  // The two reference records; each row below must read as equal to one of them or to the empty
  // page in the last row.
  const std::string joined = R"({"k":"joined","chats":["0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a"]})";
  const std::string page = page_with(good_item);
  // The tag may stand last, so a reader cannot count on knowing the kind of record when it meets
  // "total" or "items". Keys of the other kind are ignored even when malformed or repeated, and so
  // are unknown keys, whereas repeating a key of the record's own kind is refused. Ids in upper
  // case, in braces, with "urn:uuid:" or as 32 bare digits all become lower-case text with
  // hyphens. A total of -0 reads as 0, although -1 is refused.
  const struct {
    const char* what;
    std::string text;
    // Also JSON text, not a built record, so both sides go through the same reader.
    std::string same_as;
  } cases[] = {
      {"tag last", R"({"total":1,"items":[)" + good_item + R"(],"k":"page"})", page},
      {"tag between", R"({"total":1,"k":"page","items":[)" + good_item + "]}", page},
      {"white space around and between",
       " \t\r\n{ \"k\" : \"page\" ,\n\"total\" : 1 , \"items\" : [ " + good_item + " ] }\n\t ",
       page},
      {"an unknown key in an item",
       page_with(item_with(R"("hidden":{"a":[1,{"b":[true,null]}],"c":"d"},"body":"aGk=",)")),
       page},
      {"an unknown key beside total and items",
       R"({"k":"page","extra":[[[{"x":-1.5e3}]]],"total":1,"items":[)" + good_item + "]}", page},
      {"a repeated unknown key",
       R"({"k":"page","x":1,"x":2,"total":1,"items":[)" + good_item + "]}", page},
      {"item keys in another order",
       page_with(R"({"search_key":"hello","changed_seq":9,"deleted":false,"body":"aGk=",)"
                 R"("created_at_ms":1767139200000,"sender":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d",)"
                 R"("seq":7,"conversation_id":"0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a",)"
                 R"("id":"6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f"})"),
       page},
      // Ids are kept in the one form the history stores.
      {"ids in upper case and other UUID forms",
       page_with(R"({"id":"{6F1C2D3E-4B5A-4C7D-8E9F-0A1B2C3D4E5F}",)"
                 R"("conversation_id":"urn:uuid:0B8F3C2E-4A1D-4E6B-9C7A-1F2E3D4C5B6A","seq":7,)"
                 R"("sender":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","created_at_ms":1767139200000,)"
                 R"("body":"aGk=","changed_seq":9,"search_key":"hello"})"),
       page},
      {"a page's chats key, however malformed, is ignored",
       R"({"k":"page","chats":7,"chats":[1],"total":1,"items":[)" + good_item + "]}", page},
      {"a joined record's page keys, however malformed, are ignored",
       R"({"k":"joined","total":-1,"items":[1,{"seq":1.5}],"chats":["0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a"]})",
       joined},
      {"a chat in 32 digits", R"({"k":"joined","chats":["0b8f3c2e4a1d4e6b9c7a1f2e3d4c5b6a"]})",
       joined},
      {"total written as minus zero", R"({"k":"page","total":-0,"items":[]})",
       R"({"k":"page","total":0,"items":[]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = read_text(c.text);
    ASSERT_TRUE(read.ok()) << read.error().text();
    auto expected = read_text(c.same_as);
    ASSERT_TRUE(expected.ok()) << expected.error().text();
    // Compares the records and not their texts, so white space and key order drop out. An item
    // without "deleted" equals one that says false.
    EXPECT_EQ(*read, *expected);
  }
}

TEST(MovedRead, an_item_takes_the_defaults_of_its_optional_keys) {
  // Leaves out the three optional keys and takes two integers to their limits. 9223372036854775807
  // would be rounded to 2^63 by a double, so the reader has to keep integers exact. The empty
  // sender is accepted: unlike the ids, it only has to be a string.
  const std::string bare = R"({"id":"6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f",)"
                           R"("conversation_id":"0b8f3c2e-4a1d-4e6b-9c7a-1f2e3d4c5b6a","seq":-5,)"
                           R"("sender":"","created_at_ms":-9223372036854775808,)"
                           R"("changed_seq":9223372036854775807})";
  auto read = read_text(R"({"k":"page","total":18446744073709551615,"items":[)" + bare + "," +
                        item_with(R"("body":null,"deleted":true,)") + "]}");
  ASSERT_TRUE(read.ok()) << read.error().text();
  const MovedPage& page = std::get<MovedPage>(*read);
  // The largest unsigned 64-bit value, 2^64 - 1, is accepted beside only two items, so the reader
  // does not hold the total against the number of items.
  EXPECT_EQ(page.total, 18446744073709551615u);
  ASSERT_EQ(page.items.size(), 2u);
  const MovedMessage& first = page.items[0];
  EXPECT_EQ(first.seq, -5);
  EXPECT_EQ(first.created_at_ms, INT64_MIN);
  EXPECT_EQ(first.changed_seq, INT64_MAX);
  // Absent keys give no body, not deleted and an empty search key.
  EXPECT_FALSE(first.body);
  EXPECT_FALSE(first.deleted);
  EXPECT_TRUE(first.search_key.empty());
  const MovedMessage& second = page.items[1];
  EXPECT_FALSE(second.body);  // null is no body
  EXPECT_TRUE(second.deleted);
  EXPECT_EQ(second.search_key, "hello");
}

TEST(MovedRead, empty_lists_are_records_of_their_own) {
  // A page may be empty while its total is 3; the reader leaves the relation between the two to
  // its caller.
  auto page = read_text(R"({"k":"page","total":3,"items":[]})");
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(std::get<MovedPage>(*page).total, 3u);
  EXPECT_TRUE(std::get<MovedPage>(*page).items.empty());
  auto joined = read_text(R"({"k":"joined","chats":[]})");
  ASSERT_TRUE(joined.ok());
  EXPECT_TRUE(std::get<MovedJoined>(*joined).chats.empty());
}

TEST(MovedRead, a_body_present_but_empty_is_an_empty_body) {
  auto read = read_text(page_with(item_with(R"("body":"",)")));
  ASSERT_TRUE(read.ok()) << read.error().text();
  const MovedMessage& item = std::get<MovedPage>(*read).items.at(0);
  // Must hold before the dereference below. Here "" gives a body of length zero, while null or a
  // missing key gives none, and the page check admits a live item only in the first case.
  ASSERT_TRUE(item.body);
  EXPECT_TRUE(item.body->empty());
}

TEST(MovedRead, deep_nesting_in_a_skipped_value_is_read_without_recursion) {
  // A reader that called itself once per level would need 100,000 nested calls here and could run
  // out of stack. The value sits under an unknown key, so it has to be walked through to its end
  // even though nothing of it is kept.
  const std::size_t depth = 100'000;
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  auto read = read_text(R"({"k":"joined","chats":[],"deep":)" + deep + "}");
  ASSERT_TRUE(read.ok()) << read.error().text();
  // The record around the nested value comes out as if that key were not there.
  EXPECT_TRUE(std::get<MovedJoined>(*read).chats.empty());
}

}  // namespace
}  // namespace zelto::chat_e2e
