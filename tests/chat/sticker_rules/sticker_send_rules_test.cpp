/*
 * Checks the id list used to fetch one sticker, in which it stands among others of its pack, and
 * the padded file built for an encrypted chat. Packs are written as lists of small numbers that
 * nth_id turns into ids, so equal numbers mean equal stickers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/random.hpp"
#include "core/chat/stickers/sticker_encrypted_file.hpp"
#include "core/chat/stickers/sticker_fetch_list.hpp"

namespace zelto::chat {
namespace {

core::Uuid nth_id(int n) {
  // The base has twelve digits, so the sum fills the last UUID group without zero padding: 7 gives
  // 100000000007.
  return *core::Uuid::parse("5717c000-0000-4000-8000-" + std::to_string(100000000000 + n));
}

std::vector<core::Sticker> pack_of(std::initializer_list<int> numbers) {
  std::vector<core::Sticker> pack;
  for (int n : numbers) {
    core::Sticker sticker;
    sticker.id = nth_id(n);
    pack.push_back(sticker);
  }
  return pack;
}

TEST(StickerFetchList, HoldsTheStickerOnceAmongAtMostElevenOthers) {
  // The fixed seed repeats the same draws on each run, and sharing one generator lets every call
  // below go on from the last.
  base::SeededRandom random(7);
  EXPECT_EQ(sticker_fetch_list(nth_id(1), pack_of({1}), random), std::vector{nth_id(1)});
  // A sticker that stands twice in its pack is still listed once.
  EXPECT_EQ(sticker_fetch_list(nth_id(1), pack_of({1, 1}), random), std::vector{nth_id(1)});
  // Not in its pack at all (the pack changed since): asked for alone.
  EXPECT_EQ(sticker_fetch_list(nth_id(9), {}, random), std::vector{nth_id(9)});

  std::vector<core::Sticker> thirty;
  for (int n = 0; n < 30; ++n) thirty.push_back(pack_of({n}).front());
  std::set<std::size_t> places;
  for (int round = 0; round < 40; ++round) {
    const std::vector<core::Uuid> list = sticker_fetch_list(nth_id(5), thirty, random);
    // The sticker and eleven others out of thirty make twelve.
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(std::count(list.begin(), list.end(), nth_id(5)), 1);
    // A set drops duplicates, so a size of 12 proves that the ids all differ.
    EXPECT_EQ(std::set<core::Uuid>(list.begin(), list.end()).size(), 12u);
    for (const core::Uuid& id : list) {
      EXPECT_TRUE(std::any_of(thirty.begin(), thirty.end(),
                              [&](const core::Sticker& s) { return s.id == id; }));
    }
    places.insert(std::find(list.begin(), list.end(), nth_id(5)) - list.begin());
  }
  // The sticker's own place moves from send to send.
  EXPECT_GT(places.size(), 1u);
}

TEST(StickerEncryptedFile, PaddedNamedAndTypedByTheStickerRecord) {
  core::Sticker sticker;
  sticker.id = nth_id(3);
  sticker.content_type = "video/webm";
  const core::CheckedFile file = sticker_encrypted_file(sticker, std::string(20'000, '\x1A'));
  EXPECT_EQ(file.name, "sticker." + nth_id(3).to_string() + ".webm");
  EXPECT_EQ(file.content_type, "video/webm");
  EXPECT_EQ(file.size, 32'768u);
  const auto* bytes = std::get_if<core::StagedBytes>(&file.source);
  // The first half checks which alternative the source holds, the second that its pointer is set.
  // Both must hold before the double dereference below.
  ASSERT_TRUE(bytes && *bytes);
  ASSERT_EQ((*bytes)->size(), 32'768u);
  EXPECT_EQ((*bytes)->at(19'999), 0x1A);
  EXPECT_EQ((*bytes)->at(20'000), 0xEC);  // the Void element filling the bucket
}

}  // namespace
}  // namespace zelto::chat
