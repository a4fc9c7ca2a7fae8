/*
 * Runs the sticker file rules against tables of expected results: the check of name and size, the
 * file name made from an id and a content type, and the padding of a file up to a bucket size. The
 * padding tests go from sizes to exact bytes, and the last one reads a padded WebM through the
 * frame reader. That last step ties the two sides together, since padding is only of use if the
 * reader still finds the same frames.
 */
#include "core/chat/stickers/sticker_file_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/sticker_rules/ebml_builder.hpp"
#include "core/base/error.hpp"
#include "core/chat/stickers/sticker_file_pad.hpp"
#include "core/chat/stickers/webm_frames.hpp"

namespace zelto::chat {
namespace {

// The order shows in photo.jpg with 0 bytes: it gets the format error, while still.png with 0
// bytes gets sticker.unreadable. The largest accepted size is 524,288 bytes, and extensions match
// in any letter case.
TEST(StickerFileCheck, TypeFirstThenSize) {
  struct Case {
    std::string name;
    std::uint64_t size;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"clip.WEBM", 524'288, "video/webm"},       {"clip.webm", 524'289, "sticker.too_large"},
      {"anim.TGS", 1, "application/x-tgsticker"}, {"still.png", 10, "image/png"},
      {"still.webp", 10, "image/webp"},           {"photo.jpg", 0, "sticker.format_invalid"},
      {"anim.gif", 10, "sticker.format_invalid"}, {"no_extension", 10, "sticker.format_invalid"},
      {"still.png", 0, "sticker.unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.size));
    auto checked = sticker_file_check(c.name, c.size);
    EXPECT_EQ(checked ? *checked : std::string(core::err_code(checked.error())), c.result);
  }
}

TEST(StickerFileName, NamesByTheExactContentType) {
  // The id is given in mixed case, yet the file name must carry it in lower case.
  const auto id = *core::Uuid::parse("0123ABCD-0123-4567-89ab-0123456789ab");
  const std::string stem = "sticker.0123abcd-0123-4567-89ab-0123456789ab.";
  EXPECT_EQ(sticker_file_name_make(id, "application/x-tgsticker"), stem + "tgs");
  EXPECT_EQ(sticker_file_name_make(id, "video/webm"), stem + "webm");
  EXPECT_EQ(sticker_file_name_make(id, "image/png"), stem + "png");
  EXPECT_EQ(sticker_file_name_make(id, "image/webp"), stem + "webp");
  // The content type is compared exactly, so another letter case misses the WebM branch and ends
  // at webp. Callers have to pass the type in its lower-case form.
  EXPECT_EQ(sticker_file_name_make(id, "Video/WebM"), stem + "webp");
}

TEST(StickerFilePad, GrowsToTheNextBucket) {
  struct Case {
    std::size_t size;
    std::string content_type;
    std::size_t padded;
  };
  // A WebM gap has to hold at least the nine bytes of a Void head. From 16,375 bytes the gap to
  // 16,384 is exactly nine; from 16,376 it is eight, so the file grows to 32,768. At 524,280 there
  // is no larger bucket to move to, so the file stays as it is. The other types take a gap of any
  // length.
  const std::vector<Case> cases = {
      {16'375, "video/webm", 16'384},   {16'376, "video/webm", 32'768},
      {16'384, "video/webm", 16'384},   {16'384, "image/png", 16'384},
      {16'376, "image/png", 16'384},    {1, "application/x-tgsticker", 16'384},
      {20'000, "video/webm", 32'768},   {524'279, "video/webm", 524'288},
      {524'280, "video/webm", 524'280}, {524'287, "video/webm", 524'287},
      {524'287, "image/webp", 524'288}, {600'000, "video/webm", 600'000},
      {600'000, "image/png", 600'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + c.content_type);
    const std::string bytes(c.size, '\x5A');
    const std::string padded = sticker_file_pad(bytes, c.content_type);
    // This has to stop the test on a mismatch, because substr below throws when its start lies
    // past the end.
    ASSERT_EQ(padded.size(), c.padded);
    EXPECT_EQ(padded.substr(0, c.size), bytes);
    // A WebM gap starts with a Void head, not with zeros, so its bytes are checked in the next
    // test.
    if (c.padded != c.size && c.content_type != "video/webm") {
      EXPECT_EQ(padded.substr(c.size), std::string(c.padded - c.size, '\0'));
    }
  }
}

TEST(StickerFilePad, WebmGetsOneVoidElementFillingTheGap) {
  const std::string tight = sticker_file_pad(std::string(16'375, '\x5A'), "video/webm");
  // 0xEC is the Void ID and 0x01 opens an eight-byte size, here 0 because the head alone fills the
  // gap. The explicit length 9 keeps the NUL bytes in the expected string.
  EXPECT_EQ(tight.substr(16'375), std::string("\xEC\x01\x00\x00\x00\x00\x00\x00\x00", 9));

  const std::string wide = sticker_file_pad(std::string(16'376, '\x5A'), "video/webm");
  // 32,768 - 16,376 - 9 = 16,383 zero bytes after the head.
  EXPECT_EQ(wide.substr(16'376, 9), std::string("\xEC\x01\x00\x00\x00\x00\x00\x3F\xFF", 9));
  EXPECT_EQ(wide.substr(16'385), std::string(16'383, '\0'));
}

TEST(StickerFilePad, PaddedWebmReadsAsTheSameSticker) {
  using namespace test::webm;
  const std::string sticker =
      segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_key, vp9_key),
                                              block_group(1, 33, vp9_inter, vp9_inter)})});
  auto plain = stickers_webm_frames("video/webm", sticker);
  auto padded = stickers_webm_frames("video/webm", sticker_file_pad(sticker, "video/webm"));
  ASSERT_TRUE(plain);
  ASSERT_TRUE(padded) << core::err_code(padded.error());
  EXPECT_EQ(padded->bytes, plain->bytes);
}

}  // namespace
}  // namespace zelto::chat
