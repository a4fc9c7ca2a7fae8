// Records read from field tables: presence rules, duplicate and unknown keys, value sets, base64
// fields and the key path in errors.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_record.hpp"

namespace zelto::core::json {
namespace {

using namespace std::string_view_literals;

// The value other has no entry in the table below, so no JSON text names it. It can only come from
// the catch-all passed to read_enum.
enum class Color : std::uint8_t { red, green, other };

constexpr std::array<EnumText<Color>, 2> color_texts{{
    {"red", Color::red},
    {"green", Color::green},
}};

// One field for each presence rule. The 3 in retries is the value a record keeps when its key is
// missing.
struct Sample {
  std::uint16_t status = 0;
  std::optional<std::string> note;
  std::int32_t retries = 3;
};

Status read_json(Reader& r, Sample& s) {
  return read_record(r, required("status", s.status), optional("note", s.note),
                     defaulted("retries", s.retries));
}

TEST(JsonRecord, presence_rules_for_missing_null_and_wrong_type) {
  struct Case {
    std::string_view json;
    bool ok;
    std::optional<std::string> note;
    std::int32_t retries;
  };
  // In the rows that fail, the note and retries columns are only fillers, because the loop moves
  // on before comparing them. A missing retries keeps 3, but a null one is an error: a default
  // stands in for an absent key, not for null.
  const Case cases[] = {
      // required
      {R"({"status":1})", true, std::nullopt, 3},
      {R"({})", false, std::nullopt, 3},
      {R"({"status":null})", false, std::nullopt, 3},
      {R"({"status":"1"})", false, std::nullopt, 3},
      // optional
      {R"({"status":1,"note":null})", true, std::nullopt, 3},
      {R"({"status":1,"note":""})", true, "", 3},
      {R"({"status":1,"note":1})", false, std::nullopt, 3},
      {R"({"status":1,"note":["x"]})", false, std::nullopt, 3},
      // defaulted
      {R"({"status":1,"retries":-7})", true, std::nullopt, -7},
      {R"({"status":1,"retries":null})", false, std::nullopt, 3},
      {R"({"status":1,"retries":true})", false, std::nullopt, 3},
      {R"({"status":1,"retries":1.5})", false, std::nullopt, 3},
  };
  for (const Case& c : cases) {
    auto sample = read_document<Sample>(c.json);
    ASSERT_EQ(sample.ok(), c.ok) << c.json;
    if (!c.ok) continue;
    EXPECT_EQ(sample->status, 1) << c.json;
    EXPECT_EQ(sample->note, c.note) << c.json;
    EXPECT_EQ(sample->retries, c.retries) << c.json;
  }
}

TEST(JsonRecord, missing_optional_key_reads_as_none_even_over_a_previous_value) {
  auto document = Document::parse(R"({"status":2})");
  ASSERT_TRUE(document.ok());
  Reader reader(*document);
  Sample sample;
  // The old value must be cleared although the document never mentions the key, so a reused record
  // cannot carry over a note from an earlier read.
  sample.note = "stale";
  ASSERT_TRUE(read_json(reader, sample).ok());
  EXPECT_EQ(sample.note, std::nullopt);
}

TEST(JsonRecord, errors_name_the_failing_key) {
  struct Case {
    std::string_view json;
    std::string_view message;
  };
  // An error in a value starts with its key, while a missing key is reported for the record itself
  // and has no such prefix. 70000 fails because the largest 16-bit value is 65535.
  const Case cases[] = {
      {R"({})", R"(missing key "status")"},
      {R"({"status":null})", "status: null where a value is required"},
      {R"({"status":70000})", "status: integer out of range for an unsigned 16-bit field"},
      {R"({"status":1,"status":1})", "status: key occurs more than once"},
      {R"([])", "expected an object, found an array"},
  };
  for (const Case& c : cases) {
    auto sample = read_document<Sample>(c.json);
    ASSERT_FALSE(sample.ok()) << c.json;
    EXPECT_EQ(sample.error().message, c.message) << c.json;
  }
}

TEST(JsonRecord, must_be_an_object) {
  // The third text is a string whose content looks like an object, and the fourth wraps a good
  // record in an array. Neither is unpacked.
  for (std::string_view json : {"null"sv, "1"sv, "\"{}\""sv, "[{\"status\":1}]"sv, "true"sv}) {
    EXPECT_FALSE(read_document<Sample>(json).ok()) << json;
  }
}

TEST(JsonRecord, declared_key_twice_fails_even_with_equal_values) {
  // A null counts as an occurrence, so note given twice as null fails too. In the last row an
  // undeclared key stands between the two, so the check cannot rely on them being neighbours.
  const std::string_view cases[] = {
      R"({"status":1,"status":1})",
      R"({"status":1,"note":"a","note":"a"})",
      R"({"status":1,"note":null,"note":null})",
      R"({"status":1,"retries":2,"x":0,"retries":2})",
  };
  for (std::string_view json : cases) EXPECT_FALSE(read_document<Sample>(json).ok()) << json;
}

TEST(JsonRecord, undeclared_keys_of_every_type_are_skipped_duplicates_included) {
  // The list includes an integer one past the unsigned 64-bit range, which is no error while
  // nobody reads it into a field. The last object has a status key of its own, which must not be
  // taken for the record's.
  const std::string_view values[] = {
      "null",
      "true",
      "false",
      "0",
      "-1",
      "1.5",
      "1e30",
      "18446744073709551616",
      "\"s\"",
      "\"\\u0000\"",
      "[]",
      "{}",
      R"([1,[2,{"a":[]}],"x"])",
      R"({"x":{"y":[null]},"x":1})",
      R"({"status":"not the record's"})",
  };
  for (std::string_view value : values) {
    // The undeclared key stands before and after status, so reading 5 needs each skip to end
    // exactly behind its value. "Status" differs in case and therefore counts as undeclared as
    // well.
    std::string json = "{\"extra\":" + std::string(value) +
                       ",\"status\":5,\"extra\":" + std::string(value) +
                       ",\"Status\":" + std::string(value) + "}";
    auto sample = read_document<Sample>(json);
    ASSERT_TRUE(sample.ok()) << json << ": " << sample.error().message;
    EXPECT_EQ(sample->status, 5) << json;
  }
}

TEST(JsonRecord, keys_match_byte_for_byte_after_unescaping) {
  struct Case {
    std::string_view json;
    bool ok;
  };
  const Case cases[] = {
      {R"({"status":1})", true},   {R"({"st\u0061tus":1})", true},   {R"({"Status":1})", false},
      {R"({"status ":1})", false}, {R"({"status\u0000":1})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(read_document<Sample>(c.json).ok(), c.ok) << c.json;
}

struct Item {
  Color color = Color::red;
  std::optional<Color> tint;
  std::vector<std::uint8_t> blob;
};

Status read_json(Reader& r, Item& item) {
  // Wraps read_enum without a catch-all, so an unknown colour is an error. The same reader serves
  // the required and the optional field.
  auto color = [](Reader& r, Color& out) { return read_enum(r, out, color_texts); };
  return read_record(r, required("color", item.color, color), optional("tint", item.tint, color),
                     defaulted("blob", item.blob, read_base64));
}

struct Holder {
  std::vector<Item> items;
};

Status read_json(Reader& r, Holder& h) { return read_record(r, required("items", h.items)); }

TEST(JsonRecord, nested_failures_name_the_whole_path) {
  // The first item is valid, so the path has to carry the index 1. Each level adds its own part in
  // front as the error travels outward.
  auto holder = read_document<Holder>(R"({"items":[{"color":"red"},{"color":"blue"}]})");
  ASSERT_FALSE(holder.ok());
  EXPECT_EQ(holder.error().message, R"(items[1].color: unknown value "blue")");

  // "AQ=" is one padding character short of a full group of four.
  holder = read_document<Holder>(R"({"items":[{"color":"red","blob":"AQ="}]})");
  ASSERT_FALSE(holder.ok());
  EXPECT_EQ(holder.error().message, "items[0].blob: not valid base64");

  // Here the path stops at the item, because the missing key has no value to point at.
  holder = read_document<Holder>(R"({"items":[{}]})");
  ASSERT_FALSE(holder.ok());
  EXPECT_EQ(holder.error().message, R"(items[0]: missing key "color")");
}

TEST(JsonRecord, custom_readers_apply_to_optional_and_defaulted_fields) {
  // The tint of the second item is null, which the colour reader itself would refuse, so the
  // optional field must deal with null before calling it. "AQID" decodes to the bytes 1, 2 and 3.
  auto holder = read_document<Holder>(
      R"({"items":[{"color":"green","tint":"red","blob":"AQID"},{"color":"red","tint":null}]})");
  ASSERT_TRUE(holder.ok()) << holder.error().message;
  ASSERT_EQ(holder->items.size(), 2u);
  EXPECT_EQ(holder->items[0].color, Color::green);
  EXPECT_EQ(holder->items[0].tint, Color::red);
  EXPECT_EQ(holder->items[0].blob, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(holder->items[1].tint, std::nullopt);
  // The key is absent here, so the base64 reader has nothing to read and the field keeps its empty
  // default.
  EXPECT_TRUE(holder->items[1].blob.empty());
}

TEST(JsonEnum, matches_byte_for_byte_with_and_without_catch_all) {
  struct Case {
    std::string_view json;
    std::optional<Color> strict;     // none: fails
    std::optional<Color> catch_all;  // none: fails
  };
  // The catch-all takes in unknown strings only, the empty one included. A null, a number, a
  // boolean, an array or an object fails in both modes.
  const Case cases[] = {
      {R"("red")", Color::red, Color::red},         {R"("green")", Color::green, Color::green},
      {R"("Red")", std::nullopt, Color::other},     {R"("red ")", std::nullopt, Color::other},
      {R"("")", std::nullopt, Color::other},        {R"("purple")", std::nullopt, Color::other},
      {"null", std::nullopt, std::nullopt},         {"0", std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt},         {R"(["red"])", std::nullopt, std::nullopt},
      {R"({"red":1})", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto document = Document::parse(c.json);
    ASSERT_TRUE(document.ok()) << c.json;
    {
      Reader reader(*document);
      // No strict case expects this starting value, so a match shows that read_enum stored the
      // result.
      Color color = Color::other;
      Status status = read_enum(reader, color, color_texts);
      ASSERT_EQ(status.ok(), c.strict.has_value()) << c.json;
      if (c.strict) {
        EXPECT_EQ(color, *c.strict) << c.json;
      }
    }
    {
      Reader reader(*document);
      // Starting from red means that a result of other can only come from the catch-all.
      Color color = Color::red;
      Status status = read_enum(reader, color, color_texts, Color::other);
      ASSERT_EQ(status.ok(), c.catch_all.has_value()) << c.json;
      if (c.catch_all) {
        EXPECT_EQ(color, *c.catch_all) << c.json;
      }
    }
  }
}

TEST(JsonEnum, unknown_value_in_error_is_escaped_and_shortened) {
  std::string json = "\"" + std::string(100, 'x') + "\\n\"";
  auto document = Document::parse(json);
  ASSERT_TRUE(document.ok());
  Reader reader(*document);
  Color color{};
  Status status = read_enum(reader, color, color_texts);
  ASSERT_FALSE(status.ok());
  // The text is cut after 64 characters, and the dots stand outside the closing quote, so they
  // cannot be taken for part of the value.
  EXPECT_EQ(status.error().message, "unknown value \"" + std::string(64, 'x') + "\"...");
}

TEST(JsonBase64Field, takes_only_strings_of_canonical_base64) {
  struct Case {
    std::string_view json;
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  // The bytes 00 FF split into 0, 15 and 60, written A, P and 8, plus one padding character.
  // "AP9=" would decode to the same bytes but leaves a spare bit set, so it is not canonical. The
  // others lack padding, end in a line feed, use the URL alphabet or are not strings.
  const Case cases[] = {
      {R"("")", std::vector<std::uint8_t>{}},
      {R"("AP8=")", std::vector<std::uint8_t>{0x00, 0xff}},
      {R"("AP8")", std::nullopt},
      {R"("AP9=")", std::nullopt},
      {R"("AP8=\n")", std::nullopt},
      {R"("_-8=")", std::nullopt},
      {"null", std::nullopt},
      {"[0,255]", std::nullopt},
      {"1", std::nullopt},
  };
  for (const Case& c : cases) {
    auto document = Document::parse(c.json);
    ASSERT_TRUE(document.ok()) << c.json;
    Reader reader(*document);
    std::vector<std::uint8_t> bytes;
    Status status = read_base64(reader, bytes);
    ASSERT_EQ(status.ok(), c.bytes.has_value()) << c.json;
    if (c.bytes) {
      EXPECT_EQ(bytes, *c.bytes) << c.json;
    }
  }
}

}  // namespace
}  // namespace zelto::core::json
