// Sticker: presence rules, the format value set, the writer's exact bytes and round trips.

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_writer.hpp"
#include "core/records/sticker.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Edit;
using records_test::JsonObject;
using records_test::reads;

// Reads sticker texts built from a base object with one key changed, and compares written stickers
// byte by byte with a fixed string. The base has no emoji, the one field that may be left out, so
// the tests can see its default and add it when they need it. Two constants describe the same
// sticker, one as read and one as written, and link the writing test to the round-trip test.
const JsonObject sticker_without_emoji{
    {"id", "\"5b1e2d3c-4a5b-4c6d-8e7f-901234567890\""},
    {"pack_id", "\"a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d\""},
    {"format", "\"webm\""},
    {"content_type", "\"video/webm\""},
    {"width", "512"},
    {"height", "512"},
    {"size_bytes", "65536"},
    {"sha256", "\"e3b0c44298fc1c14\""},
};

constexpr std::string_view sticker_json =
    R"({"id":"5b1e2d3c-4a5b-4c6d-8e7f-901234567890",)"
    R"("pack_id":"a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d",)"
    R"("emoji":"\u00e9\ud83d\ude00","format":"lottie","content_type":"application/x-tgsticker",)"
    R"("width":-3,"height":0,"size_bytes":0,"sha256":""})";

// The same sticker with the emoji as plain UTF-8: C3 A9 for U+00E9 and F0 9F 98 80 for U+1F600. An
// ordinary string literal is needed so that the compiler turns the \x escapes into bytes.
constexpr std::string_view sticker_json_written =
    "{\"id\":\"5b1e2d3c-4a5b-4c6d-8e7f-901234567890\","
    "\"pack_id\":\"a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d\","
    "\"emoji\":\"\xC3\xA9\xF0\x9F\x98\x80\",\"format\":\"lottie\","
    "\"content_type\":\"application/x-tgsticker\","
    "\"width\":-3,\"height\":0,\"size_bytes\":0,\"sha256\":\"\"}";

TEST(StickerRecord, missing_emoji_reads_as_empty_text) {
  auto s = json::read_document<Sticker>(sticker_without_emoji.text());
  ASSERT_TRUE(s.ok()) << s.error().message;
  EXPECT_EQ(s->emoji, "");
  EXPECT_EQ(s->id, *Uuid::parse("5b1e2d3c-4a5b-4c6d-8e7f-901234567890"));
  EXPECT_EQ(s->pack_id, *Uuid::parse("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d"));
  EXPECT_EQ(s->format, StickerFormat::webm);
  EXPECT_EQ(s->content_type, "video/webm");
  EXPECT_EQ(s->width, 512);
  EXPECT_EQ(s->height, 512);
  EXPECT_EQ(s->size_bytes, 65536);
  EXPECT_EQ(s->sha256, "e3b0c44298fc1c14");
}

TEST(StickerRecord, presence_types_and_ranges) {
  // emoji may be absent or empty but not null. Integers must be written without fraction or
  // exponent, so 512.0 and 1e3 are refused although their values are whole. A UUID also reads in
  // upper case without hyphens, and sha256 takes any text, with no check for hex or length.
  const Edit cases[] = {
      {"emoji", "null", false},
      {"emoji", "\"\"", true},
      {"emoji", "1", false},
      {"id", std::nullopt, false},
      {"pack_id", std::nullopt, false},
      {"pack_id", "null", false},
      {"pack_id", "\"not-a-uuid\"", false},
      {"pack_id", "\"A1B2C3D4E5F64A7B8C9D0E1F2A3B4C5D\"", true},
      {"format", std::nullopt, false},
      {"content_type", std::nullopt, false},
      {"content_type", "null", false},
      {"width", std::nullopt, false},
      {"width", "2147483648", false},
      {"width", "512.0", false},
      {"height", std::nullopt, false},
      {"height", "null", false},
      {"size_bytes", std::nullopt, false},
      {"size_bytes", "1e3", false},
      {"sha256", std::nullopt, false},
      {"sha256", "null", false},
      {"sha256", "\"any text at all\"", true},
      {"download_url", "\"https://x.example/s\"", true},
      {"checksum", "{\"md5\":\"00\"}", true},
  };
  for (const Edit& c : cases) {
    std::string text = sticker_without_emoji.edit(c.key, c.raw).text();
    EXPECT_EQ(reads<Sticker>(text), c.ok) << text;
  }
}

TEST(StickerRecord, format_reads_only_its_four_texts) {
  struct Case {
    std::string_view raw;
    std::optional<StickerFormat> format;
  };
  // Matching is exact in case and punctuation. The enumerator is static_ because static is a C++
  // keyword; its text stays "static".
  const Case cases[] = {
      {"\"static\"", StickerFormat::static_},
      {"\"webp_anim\"", StickerFormat::webp_anim},
      {"\"lottie\"", StickerFormat::lottie},
      {"\"webm\"", StickerFormat::webm},
      {"\"STATIC\"", std::nullopt},
      {"\"Webm\"", std::nullopt},
      {"\"gif\"", std::nullopt},
      {"\"webp-anim\"", std::nullopt},
      {"null", std::nullopt},
      {"0", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string text = sticker_without_emoji.set("format", c.raw).text();
    auto s = json::read_document<Sticker>(text);
    // This must be an assert: a wrong result ends the test before s-> is used on a failed read.
    ASSERT_EQ(s.ok(), c.format.has_value()) << text;
    if (!c.format) continue;
    EXPECT_EQ(s->format, *c.format);
    json::Writer w;
    write_json(w, s->format);
    // raw includes the quotes, so the value written must be the same JSON text that was read.
    EXPECT_EQ(w.take(), c.raw);
  }
}

TEST(StickerRecord, duplicate_key_fails_even_with_equal_values) {
  EXPECT_FALSE(reads<Sticker>(sticker_without_emoji.repeat("width", "512").text()));
  // The base has no emoji, so it is set once before being repeated; otherwise there would be no
  // pair of equal keys to refuse.
  EXPECT_FALSE(
      reads<Sticker>(sticker_without_emoji.set("emoji", "\"x\"").repeat("emoji", "\"x\"").text()));
}

TEST(StickerRecord, writes_nine_keys_in_order) {
  Sticker s;
  // Ids parsed from a braced upper-case form and from a urn:uuid: form are both written as
  // lower-case text with hyphens, since the form they were given in is not kept.
  s.id = *Uuid::parse("{5B1E2D3C-4A5B-4C6D-8E7F-901234567890}");
  s.pack_id = *Uuid::parse("urn:uuid:a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
  s.emoji = "\xC3\xA9\xF0\x9F\x98\x80";
  s.format = StickerFormat::lottie;
  s.content_type = "application/x-tgsticker";
  s.width = -3;
  s.height = 0;
  s.size_bytes = 0;
  s.sha256 = "";
  EXPECT_EQ(json::to_json(s), sticker_json_written);
}

TEST(StickerRecord, read_then_write_round_trips) {
  auto s = json::read_document<Sticker>(sticker_json);
  ASSERT_TRUE(s.ok()) << s.error().message;
  std::string written = json::to_json(*s);
  // Compared with the written constant, not with the input: the escapes come back as UTF-8 bytes.
  // Reading that output again must give an equal record and identical text.
  EXPECT_EQ(written, sticker_json_written);
  auto again = json::read_document<Sticker>(written);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *s);
  EXPECT_EQ(json::to_json(*again), written);
}

}  // namespace
}  // namespace zelto::core
