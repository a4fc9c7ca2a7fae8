// The sticker records as the server sends them: a pack has exactly its ten keys, each once and
// none null, and one pack that breaks a rule fails the whole answer that holds it. The page forms
// keep the same keys in the same order.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/chat/client/my_stickers.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/sticker_info.hpp"
#include "core/records/sticker_pack.hpp"
#include "core/records/sticker_pack_list.hpp"

namespace zelto::core {
namespace {

const std::string sticker_json =
    R"({"id":"66666666-6666-4666-8666-666666666666",)"
    R"("pack_id":"77777777-7777-4777-8777-777777777777","emoji":"\ud83d\ude00",)"
    R"("format":"webm","content_type":"video/webm","width":512,"height":512,)"
    R"("size_bytes":2048,"sha256":"ab12"})";

// The ten keys of a good pack, each as "key":value text, in declaration order.
std::vector<std::pair<std::string, std::string>> pack_keys() {
  // Values are JSON text, so strings carry their own quotes. Each call returns a fresh list that a
  // test can change without touching the others.
  return {{"id", R"("77777777-7777-4777-8777-777777777777")"},
          {"owner_id", R"("ca201000-0000-4000-8000-000000000001")"},
          {"title", R"("Cats")"},
          {"visibility", R"("shared")"},
          {"company", "false"},
          {"source", R"("upload")"},
          {"sticker_count", "1"},
          {"stickers", "[" + sticker_json + "]"},
          {"created_at", R"("2026-01-01T00:00:00Z")"},
          {"updated_at", R"("2026-01-02T00:00:00Z")"}};
}

// The extra text goes in as it stands before the closing brace, so it has to bring its own leading
// comma.
std::string object_of(const std::vector<std::pair<std::string, std::string>>& keys,
                      std::string_view extra = "") {
  std::string text = "{";
  for (const auto& [key, value] : keys) {
    // A length above 1 means that a pair already follows the brace, so the first key gets no
    // comma.
    if (text.size() > 1) text += ",";
    text += "\"" + key + "\":" + value;
  }
  text += extra;
  return text + "}";
}

// A key that is not among the ten changes nothing and gives a good pack, so a misspelt key shows
// up as a failure in the tests that expect a refusal.
std::string pack_with(std::string_view key, std::string_view value) {
  auto keys = pack_keys();
  for (auto& entry : keys) {
    if (entry.first == key) entry.second = value;
  }
  return object_of(keys);
}

std::string pack_without(std::string_view key) {
  auto keys = pack_keys();
  std::erase_if(keys, [&](const auto& entry) { return entry.first == key; });
  return object_of(keys);
}

// The record that sticker_json must read as. The two have to be changed together.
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

TEST(StickerPackRead, reads_every_key_skips_unknown_ones_and_writes_them_back_in_order) {
  // The unknown key holds nested arrays, an object and a null, so skipping it means stepping over
  // a whole value, not just one token.
  const std::string text = object_of(pack_keys(), R"(,"owner":{"deep":[1,2,{"x":null}]})");
  auto pack = json::read_document<StickerPack>(text);
  ASSERT_TRUE(pack.ok()) << pack.error().message;
  EXPECT_EQ(pack->title, "Cats");
  EXPECT_EQ(pack->visibility, PackVisibility::shared);
  EXPECT_EQ(pack->sticker_count, 1u);
  EXPECT_EQ(pack->stickers, std::vector<Sticker>{expected_sticker()});
  EXPECT_EQ(pack->created_at, "2026-01-01T00:00:00Z");
  // The text written must be the same with and without the unknown key, so nothing of it is
  // carried along.
  EXPECT_EQ(json::to_json(*pack),
            json::to_json(*json::read_document<StickerPack>(object_of(pack_keys()))));
  // Reading the written text back must give an equal pack. The checks on its start and end then
  // fix the order of the keys, which a comparison of records could not see.
  const std::string written = json::to_json(*pack);
  EXPECT_EQ(json::read_document<StickerPack>(written).value(), *pack);
  EXPECT_TRUE(written.starts_with(
      R"({"id":"77777777-7777-4777-8777-777777777777","owner_id":"ca201000-0000-4000-8000-000000000001","title":"Cats","visibility":"shared","company":false,"source":"upload","sticker_count":1,"stickers":[{"id":"66666666)"))
      << written;
  EXPECT_TRUE(written.ends_with(
      R"(],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-02T00:00:00Z"})"))
      << written;

  // 4294967295 is the largest 32-bit count; one more is refused in the next test.
  auto largest = json::read_document<StickerPack>(pack_with("sticker_count", "4294967295"));
  ASSERT_TRUE(largest.ok()) << largest.error().message;
  EXPECT_EQ(largest->sticker_count, 4294967295u);
  // Unlike the visibility, which must be one of the known words, the source is kept as free text.
  auto other_source = json::read_document<StickerPack>(pack_with("source", R"("gift")"));
  ASSERT_TRUE(other_source.ok());
  EXPECT_EQ(other_source->source, "gift") << "a source passes through unchanged";
}

TEST(StickerPackRead, refuses_a_pack_that_breaks_any_rule) {
  std::vector<std::string> bad;
  // Each of the ten keys is broken in three ways: left out, set to null and given twice. The
  // second copy repeats the same good value, so it is the repetition itself that is refused.
  for (const auto& [key, value] : pack_keys()) {
    bad.push_back(pack_without(key));
    bad.push_back(pack_with(key, "null"));
    bad.push_back(object_of(pack_keys(), ",\"" + key + "\":" + value));
  }
  // Words are matched in their exact letter case, and a number is not taken for one.
  for (const std::string_view value : {R"("Private")", R"("public")", R"("")", "0"}) {
    bad.push_back(pack_with("visibility", value));
  }
  // The count must be written in plain digits: 1.0 and 1e2 are refused although their values are
  // whole.
  for (const std::string_view value : {"-1", "4294967296", "1.0", "1e2", R"("1")"}) {
    bad.push_back(pack_with("sticker_count", value));
  }
  bad.push_back(pack_with("id", R"("not-a-uuid")"));
  bad.push_back(pack_with("owner_id", "7"));
  bad.push_back(pack_with("title", "5"));
  bad.push_back(pack_with("company", R"("false")"));
  bad.push_back(pack_with("created_at", "20260101"));
  // The first sticker is good and the second is not, so the reader has to check every item and not
  // just the first.
  bad.push_back(pack_with("stickers", "[" + sticker_json + R"(,{"id":"x"}])"));
  bad.push_back(pack_with("stickers", "{}"));
  bad.push_back("[]");
  bad.push_back("null");
  for (const std::string& text : bad) {
    EXPECT_FALSE(json::read_document<StickerPack>(text).ok()) << text;
    // The same text is set into an otherwise good state with an empty picker, so the pack is the
    // only cause of the failure.
    EXPECT_FALSE(
        json::read_document<chat::MyStickers>(R"({"picker":[],"packs":[)" + text + "]}").ok())
        << "one bad pack fails the whole state: " << text;
  }
}

TEST(StickerPackRead, names_the_expected_shapes_in_its_diagnostics) {
  auto pack = json::read_document<StickerPack>(pack_without("created_at"));
  ASSERT_FALSE(pack.ok());
  // Only the name of the record is looked for, so the rest of the message may change freely.
  EXPECT_NE(pack.error().message.find("struct StickerPack"), std::string::npos)
      << pack.error().message;
  auto mine = json::read_document<chat::MyStickers>(R"({"picker":[]})");
  ASSERT_FALSE(mine.ok());
  EXPECT_NE(mine.error().message.find("struct MyStickers"), std::string::npos);
  auto info = json::read_document<StickerInfo>("[]");
  ASSERT_FALSE(info.ok());
  EXPECT_NE(info.error().message.find("struct StickerInfo"), std::string::npos);
  auto list = json::read_document<PackList>("{}");
  ASSERT_FALSE(list.ok());
  EXPECT_NE(list.error().message.find("struct PackList"), std::string::npos);
}

TEST(StickerInfoRead, needs_the_sticker_and_reads_a_missing_or_null_pack_as_none) {
  auto with_pack =
      json::read_document<StickerInfo>(R"({"sticker":)" + sticker_json + R"(,"pack":)" +
                                       object_of(pack_keys()) + R"(,"extra":true})");
  ASSERT_TRUE(with_pack.ok()) << with_pack.error().message;
  EXPECT_EQ(with_pack->sticker, expected_sticker());
  ASSERT_TRUE(with_pack->pack);
  EXPECT_EQ(with_pack->pack->stickers, std::vector<Sticker>{expected_sticker()});

  // A missing pack and a null one read alike, and both are written back with an explicit null, so
  // the written form always has the key.
  for (const std::string& text : {R"({"sticker":)" + sticker_json + "}",
                                  R"({"sticker":)" + sticker_json + R"(,"pack":null})"}) {
    auto info = json::read_document<StickerInfo>(text);
    ASSERT_TRUE(info.ok()) << text;
    EXPECT_FALSE(info->pack);
    EXPECT_TRUE(json::to_json(*info).ends_with(R"(,"pack":null})")) << json::to_json(*info);
  }

  // The pack may be absent, but one that is present must be whole: an empty object fails the
  // entire answer. The sticker itself may be neither missing, null nor repeated.
  const std::string bad[] = {
      R"({"pack":null})",
      R"({"sticker":null})",
      R"({"sticker":)" + sticker_json + R"(,"sticker":)" + sticker_json + "}",
      R"({"sticker":)" + sticker_json + R"(,"pack":{}})",
      "[" + sticker_json + "]",
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(json::read_document<StickerInfo>(text).ok()) << text;
  }
}

TEST(MyStickersRead, needs_both_lists_and_writes_empty_ones_as_arrays) {
  // The lists come in reverse order around an unknown key, yet they are written with the picker
  // first and without that key.
  auto empty = json::read_document<chat::MyStickers>(R"({"packs":[],"x":1,"picker":[]})");
  ASSERT_TRUE(empty.ok()) << empty.error().message;
  EXPECT_EQ(json::to_json(*empty), R"({"picker":[],"packs":[]})");

  // An empty list is fine, but a missing or null one is not, and neither is a list given twice.
  const std::string bad[] = {
      R"({"picker":[]})",
      R"({"packs":[]})",
      R"({"picker":null,"packs":[]})",
      R"({"picker":["x"],"packs":[]})",
      R"({"picker":[],"picker":[],"packs":[]})",
      "[[],[]]",
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(json::read_document<chat::MyStickers>(text).ok()) << text;
  }
}

TEST(PackListRead, needs_its_items) {
  auto list = json::read_document<PackList>(R"({"items":[)" + object_of(pack_keys()) + "]}");
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list->items.size(), 1u);
  // The third text holds one pack without any keys, which fails the whole list, just as a bad pack
  // does in the sticker state.
  for (const std::string text : {"{}", R"({"items":null})", R"({"items":[{}]})", "[[]]"}) {
    EXPECT_FALSE(json::read_document<PackList>(text).ok()) << text;
  }
}

}  // namespace
}  // namespace zelto::core
