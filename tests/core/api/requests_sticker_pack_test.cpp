// A sticker pack answer is read for its stickers alone; one sticker that does not read fails the
// whole answer, and so does a missing part of a sticker's answer.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/records/sticker_pack.hpp"

namespace zelto::core {
namespace {

// Reads sticker JSON straight from strings, without a server, and compares the records with one
// built by hand. sticker_json and expected_sticker() describe the same sticker and must be changed
// together, since the tests for packs and for single stickers both put the first into their
// documents and expect the second back.
const std::string sticker_json =
    R"({"id":"66666666-6666-4666-8666-666666666666",)"
    R"("pack_id":"77777777-7777-4777-8777-777777777777","emoji":"\ud83d\ude00",)"
    R"("format":"webm","content_type":"video/webm","width":512,"height":512,)"
    R"("size_bytes":2048,"sha256":"ab12"})";

Sticker expected_sticker() {
  Sticker s;
  s.id = *Uuid::parse("66666666-6666-4666-8666-666666666666");
  s.pack_id = *Uuid::parse("77777777-7777-4777-8777-777777777777");
  s.emoji = "\xF0\x9F\x98\x80";
  s.format = StickerFormat::webm;
  s.content_type = "video/webm";
  s.width = 512;
  s.height = 512;
  s.size_bytes = 2048;
  s.sha256 = "ab12";
  return s;
}

TEST(StickerPackRead, reads_the_stickers_and_skips_the_other_keys) {
  auto pack = json::read_document<StickerPack>(
      R"({"id":"77777777-7777-4777-8777-777777777777","title":"Cats","stickers":[)" + sticker_json +
      R"(],"owner":{"deep":[1,2,{"x":null}]}})");
  ASSERT_TRUE(pack.ok()) << pack.error().message;
  EXPECT_EQ(pack->stickers, std::vector<Sticker>{expected_sticker()});

  // An empty list is a valid pack, as opposed to a missing or null one in the next test.
  auto empty = json::read_document<StickerPack>(R"({"stickers":[]})");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->stickers.empty());
}

TEST(StickerPackRead, refuses_a_pack_without_readable_stickers) {
  // Besides missing, null and wrongly typed lists, this covers a repeated stickers key and a
  // readable sticker followed by an unreadable one.
  const std::string bad[] = {
      "{}",
      R"({"stickers":null})",
      R"({"stickers":{}})",
      R"({"stickers":[],"stickers":[]})",
      R"({"stickers":[)" + sticker_json + R"(,{"id":"x"}]})",
      "[]",
      "null",
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(json::read_document<StickerPack>(text).ok()) << text;
  }
}

TEST(StickerInfoRead, needs_the_sticker_and_its_pack) {
  auto info = json::read_document<StickerInfo>(R"({"sticker":)" + sticker_json +
                                               R"(,"pack":{"stickers":[)" + sticker_json +
                                               R"(]},"extra":true})");
  ASSERT_TRUE(info.ok()) << info.error().message;
  EXPECT_EQ(info->sticker, expected_sticker());
  EXPECT_EQ(info->pack.stickers, std::vector<Sticker>{expected_sticker()});

  // Each entry drops or spoils one half and keeps the other readable, so the failure can be put
  // down to that half. In the last, the pack is an object without its stickers key.
  const std::string bad[] = {
      R"({"sticker":)" + sticker_json + "}",
      R"({"pack":{"stickers":[]}})",
      R"({"sticker":null,"pack":{"stickers":[]}})",
      R"({"sticker":)" + sticker_json + R"(,"pack":{}})",
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(json::read_document<StickerInfo>(text).ok()) << text;
  }
}

}  // namespace
}  // namespace zelto::core
