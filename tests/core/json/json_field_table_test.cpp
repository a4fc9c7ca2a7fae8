// One table of fields used both ways: the writer puts every key in table order, an absent optional
// as null, and what it writes reads back as the same record in either form.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/boxed.hpp"
#include "core/json/json_field_table.hpp"

namespace zelto::core::json {
namespace {

struct Item {
  std::string name;
  std::optional<std::int32_t> size;
  bool pinned = false;

  friend bool operator==(const Item&, const Item&) = default;
};

// One template serves both directions: the reader passes a mutable record and the writer a const
// one, and the fields refer to the record in either case. A field added here is therefore read and
// written together.
template <class R>
auto item_fields(R& i) {
  // The order matters twice: it is the order in which keys are written and the position of each
  // value in the array form.
  return fields(required("name", i.name), optional("size", i.size), defaulted("pinned", i.pinned));
}

// The name given here is the one that error messages show, as in "of struct Item".
Status read_json(Reader& r, Item& item) { return read_struct(r, "Item", item_fields(item)); }

void write_json(Writer& w, const Item& item) { write_fields(w, item_fields(item)); }

TEST(JsonFieldTable, writes_every_key_in_table_order_and_reads_it_back) {
  struct Case {
    Item item;
    std::string_view json;
  };
  const Case cases[] = {
      {{"a", 7, true}, R"({"name":"a","size":7,"pinned":true})"},
      {{"b", std::nullopt, false}, R"({"name":"b","size":null,"pinned":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The whole text is compared, so key order and the written null are checked along with the
    // values.
    EXPECT_EQ(to_json(c.item), c.json);
    auto back = read_document<Item>(c.json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.item);
  }
}

TEST(JsonFieldTable, reads_by_the_table_in_both_forms_with_the_callers_wording) {
  struct Case {
    std::string_view json;
    std::optional<Item> read;
    std::string_view error;
  };
  // The array form may stop early: ["c",2] has no third element, so pinned keeps its default of
  // false. In the object form the keys may come in any order. A fourth element is too many for
  // three fields.
  const Case cases[] = {
      {R"(["c",2])", Item{"c", 2, false}, ""},
      {R"({"pinned":true,"name":"d"})", Item{"d", std::nullopt, true}, ""},
      {R"({"size":1})", std::nullopt, R"(missing field "name" of struct Item)"},
      {R"(["e",1,true,4])", std::nullopt, "trailing values, expected struct Item with 3 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto got = read_document<Item>(c.json);
    if (c.read) {
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, *c.read);
    } else {
      ASSERT_FALSE(got);
      // Only a part of the message is matched, so text around the expected wording is allowed.
      EXPECT_NE(got.error().message.find(c.error), std::string::npos) << got.error().message;
    }
  }
}

// A record whose writer leaves out what is empty, beside one key always written.
struct Change {
  std::optional<std::string> note;
  std::optional<std::int32_t> size;
  std::vector<std::int32_t> tags;
  bool gone = false;

  friend bool operator==(const Change&, const Change&) = default;
};

template <class R>
auto change_fields(R& c) {
  // Here size is the one field made with plain optional, which is why even an empty Change is
  // written as {"size":null}.
  return fields(omit_when_empty("note", c.note), optional("size", c.size),
                omit_when_empty("tags", c.tags), omit_when_empty("gone", c.gone));
}

Status read_json(Reader& r, Change& change) {
  return read_struct(r, "Change", change_fields(change));
}

void write_json(Writer& w, const Change& change) { write_fields(w, change_fields(change)); }

TEST(JsonFieldTable, leaves_out_the_empty_fields_made_to_be_left_out) {
  struct Case {
    Change change;
    std::string_view json;
  };
  // For an optional, empty means holding no value. A note that holds "" is still written, while a
  // missing note, an empty tags list and a false gone are left out.
  const Case cases[] = {
      {{}, R"({"size":null})"},
      {{"", 1, {2, 3}, true}, R"({"note":"","size":1,"tags":[2,3],"gone":true})"},
      {{"n", std::nullopt, {}, false}, R"({"note":"n","size":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(to_json(c.change), c.json);
    auto back = read_document<Change>(c.json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.change);
  }
}

TEST(JsonFieldTable, reads_a_left_out_optional_as_optional_and_the_rest_as_defaulted) {
  struct Case {
    std::string_view json;
    std::optional<Change> read;
  };
  // Null is accepted only for note, which reads as an optional. For tags and gone, null is an
  // error, although a missing key is fine. The three-element array ends before gone, which stays
  // false, and a repeated key fails.
  const Case cases[] = {
      {R"({"note":null,"tags":[],"gone":false})", Change{}},
      {R"(["x",null,[4]])", Change{"x", std::nullopt, {4}, false}},
      {R"({"gone":null})", std::nullopt},
      {R"({"tags":null})", std::nullopt},
      {R"({"note":"a","note":"b"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto got = read_document<Change>(c.json);
    // Checks success against the expectation first, so that the value is only looked at when both
    // sides have one.
    ASSERT_EQ(static_cast<bool>(got), c.read.has_value());
    if (c.read) {
      EXPECT_EQ(*got, *c.read);
    }
  }
}

// Values worded their own way: bytes as base64, and a record's own reader and writer paired as
// one codec, each left out while empty where the table says so.
struct Blob {
  std::vector<std::uint8_t> key;
  std::optional<std::vector<std::uint8_t>> extra;
  std::vector<std::string> tags;

  friend bool operator==(const Blob&, const Blob&) = default;
};

// Tags as one comma-joined string.
Status tags_read(Reader& r, std::vector<std::string>& out) {
  std::string_view text;
  if (Status status = r.read(text); !status) return status;
  // Drops what the caller's list held before, so the result comes from the text alone.
  out.clear();
  for (std::size_t start = 0; start < text.size();) {
    // find gives npos after the last comma, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find(',', start), text.size());
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return {};
}

// The comma goes in front of every tag added to a text that is no longer empty, so {"a","b"} gives
// "a,b". Tags come back unchanged as long as none is empty or contains a comma.
void tags_write(Writer& w, const std::vector<std::string>& tags) {
  std::string text;
  for (const std::string& tag : tags) text += (text.empty() ? "" : ",") + tag;
  w.value(text);
}

template <class R>
auto blob_fields(R& b) {
  // The codec of extra works on the bytes inside the optional. An extra that holds no bytes is
  // written as "", while one without a value is left out. The key field is required and so is
  // written even when empty.
  return fields(required("key", b.key, base64), omit_when_empty("extra", b.extra, base64),
                omit_when_empty("tags", b.tags, codec(tags_read, tags_write)));
}

Status read_json(Reader& r, Blob& blob) { return read_struct(r, "Blob", blob_fields(blob)); }

void write_json(Writer& w, const Blob& blob) { write_fields(w, blob_fields(blob)); }

TEST(JsonFieldTable, writes_values_by_their_codec_and_reads_them_back_by_it) {
  struct Case {
    Blob blob;
    std::string_view json;
  };
  // The last row picks bytes that need the two symbols of the standard base64 alphabet: FF starts
  // with six set bits, which is "/", and FB EF splits into 62, 62 and 60, which is "++8".
  const Case cases[] = {
      {{}, R"({"key":""})"},
      {{{1, 2}, std::vector<std::uint8_t>{}, {"a"}}, R"({"key":"AQI=","extra":"","tags":"a"})"},
      {{{0xff}, std::vector<std::uint8_t>{0xfb, 0xef}, {"a", "b"}},
       R"({"key":"/w==","extra":"++8=","tags":"a,b"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(to_json(c.blob), c.json);
    auto back = read_document<Blob>(c.json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.blob);
  }
  // In turn these have missing padding, a space inside the text, an array in place of a string,
  // and null for a required field.
  for (std::string_view refused : {R"({"key":"AQI"})", R"({"key":"AQ==","extra":"A Q=="})",
                                   R"({"key":[1]})", R"({"key":null})"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(read_document<Blob>(refused));
  }
}

// Boxed parts beside the same parts held in optionals: the two read and write alike, both
// as optional fields and as fields left out while empty.
struct Parts {
  std::optional<Item> item;
  std::optional<Item> extra;
  friend bool operator==(const Parts&, const Parts&) = default;
};
struct BoxedParts {
  Boxed<Item> item;
  Boxed<Item> extra;
  friend bool operator==(const BoxedParts&, const BoxedParts&) = default;
};

template <class R>
auto parts_fields(R& p) {
  return fields(optional("item", p.item), omit_when_empty("extra", p.extra));
}

Status read_json(Reader& r, Parts& p) { return read_struct(r, "Parts", parts_fields(p)); }
// Uses the name "Parts" as the overload above does, so both types give the same error text. The
// last check of the test below relies on that.
Status read_json(Reader& r, BoxedParts& p) { return read_struct(r, "Parts", parts_fields(p)); }
void write_json(Writer& w, const Parts& p) { write_fields(w, parts_fields(p)); }
void write_json(Writer& w, const BoxedParts& p) { write_fields(w, parts_fields(p)); }

TEST(JsonFieldTable, reads_and_writes_boxed_fields_as_optional_ones) {
  const Item a{"a", 1, true};
  const Item b{"b", std::nullopt, false};
  // Covers each mix of present and absent for the two fields, since item is written as null when
  // empty and extra is left out.
  const Parts cases[] = {{}, {a, std::nullopt}, {std::nullopt, b}, {a, b}};
  for (const Parts& parts : cases) {
    const BoxedParts boxed{parts.item, parts.extra};
    const std::string json = to_json(parts);
    SCOPED_TRACE(json);
    EXPECT_EQ(to_json(boxed), json);
    Writer compact;
    // With this setting the two outputs are only compared with each other, so the test holds boxed
    // and optional fields to the same text without fixing what that text is.
    compact.leave_out_absent(true);
    write_json(compact, boxed);
    Writer compact_optional;
    compact_optional.leave_out_absent(true);
    write_json(compact_optional, parts);
    EXPECT_EQ(compact.take(), compact_optional.take());

    auto back = read_document<BoxedParts>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, boxed);
  }

  // A key left out or null empties a part that held a value; a bad part fails as it would inside
  // an optional.
  BoxedParts held{a, b};
  auto document = Document::parse(R"({"item":null})");
  ASSERT_TRUE(document);
  Reader reader(*document);
  ASSERT_TRUE(read_json(reader, held));
  EXPECT_EQ(held, BoxedParts{});
  // The inner Item lacks its required name, so the failure comes from inside the box and must read
  // the same as it does through an optional.
  auto bad = read_document<BoxedParts>(R"({"item":{"size":1}})");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, read_document<Parts>(R"({"item":{"size":1}})").error().message);
}

}  // namespace
}  // namespace zelto::core::json
