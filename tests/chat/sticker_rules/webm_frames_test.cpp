/*
 * Builds small WebM files from EBML elements and checks the frame table that the reader makes of
 * them, or the code with which it refuses them. The first test fixes the table byte by byte; later
 * tests compare against that layout, read single fields out of it or look only at the code. The
 * remaining tests probe the limits on size, length, block count, nesting and time arithmetic,
 * mostly with one value on each side of the limit.
 */
#include "core/chat/stickers/webm_frames.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/sticker_rules/ebml_builder.hpp"
#include "core/base/error.hpp"
#include "core/chat/stickers/sticker_file_pad.hpp"

namespace zelto::chat {
namespace {

using namespace test;
using namespace test::webm;

// Colour and alpha are two VP9 streams, so the same three-byte key frame serves for both; the name
// tells which role it plays.
const std::string alpha_key = vp9_key;

// The smallest sticker with a key frame and a dependent one. Its times, 0 and 40 ms, and its 100 x
// 80 picture are what the golden bytes below spell out.
std::string two_frame_sticker() {
  return segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_key, alpha_key),
                                                 block_group(1, 40, vp9_inter, vp9_inter)})});
}

std::string code_of(const core::CoreResult<StickerBody>& result) {
  return result ? std::string("ok") : std::string(core::err_code(result.error()));
}

TEST(WebmFrames, TableOfATwoFrameStickerHasTheGoldenBytes) {
  auto table = stickers_webm_frames("video/webm", two_frame_sticker());
  ASSERT_TRUE(table) << core::err_code(table.error());
  EXPECT_EQ(table->content_type, "application/x-sticker-frames");
  // Numbers are stored with the high byte first. After the seven-byte head, each frame has
  // thirteen bytes of fields: four of time, one of key flags, and four each for the lengths of
  // data and alpha. The two byte strings follow. The flags are 3 when both are key frames and 0
  // when neither is. Explicit lengths are needed because a plain literal would end at its first
  // NUL.
  const std::string expected =
      join({std::string("\x01\x00\x64\x00\x50\x00\x02", 7),  // VP9, 100 x 80, two frames
            std::string("\x00\x00\x00\x00\x03", 5),          // at 0 ms, data and alpha key frames
            std::string("\x00\x00\x00\x03\x00\x00\x00\x03", 8), vp9_key, alpha_key,
            std::string("\x00\x00\x00\x28\x00", 5),  // at 40 ms, neither a key frame
            std::string("\x00\x00\x00\x02\x00\x00\x00\x02", 8), vp9_inter, vp9_inter});
  EXPECT_EQ(table->bytes, expected);
}

TEST(WebmFrames, OtherTracksAndUnknownElementsAreLeftOut) {
  // The audio track is listed first and has a block of its own, so the reader must pick the video
  // track by its type, not by its position.
  const std::string file = join({
      element("\x1A\x45\xDF\xA3", element("\x42\x82", "webm")),  // EBML header, skipped
      segment({element(info_id, unsigned_element(timecode_scale_id, 1'000'000)),
               tracks({Track{.number = 2, .type = 2, .codec = "A_OPUS"}, Track{.number = 1}}),
               cluster(0, {simple_block(2, 0, "opus"), block_group(1, 0, vp9_key, alpha_key),
                           element("\xEC", std::string(5, '\0')),  // Void
                           block_group(1, 20, vp9_inter, vp9_inter)})}),
  });
  auto table = stickers_webm_frames("video/webm", file);
  ASSERT_TRUE(table) << core::err_code(table.error());
  // The head equals the golden one: the frame count stays 2 although the cluster holds three
  // blocks.
  EXPECT_EQ(table->bytes.substr(0, 7), std::string("\x01\x00\x64\x00\x50\x00\x02", 7));
}

// Only the first frame is a key frame, which the reader demands. Block times are signed 16-bit
// ticks relative to the cluster; with the cluster at 0 and the default scale of 1 ms they are
// plain milliseconds.
std::string frames_at(std::initializer_list<std::int16_t> times_ms) {
  std::string blocks;
  bool first = true;
  for (std::int16_t time : times_ms) {
    blocks += block_group(1, time, first ? vp9_key : vp9_inter, first ? alpha_key : vp9_inter);
    first = false;
  }
  return segment({tracks({Track{}}), cluster(0, {blocks})});
}

// Video blocks are 1 ms apart, so even 201 of them end at 200 ms and only the block count can
// trigger sticker.too_long.
std::string many_blocks(int video, int audio) {
  std::string blocks;
  for (int i = 0; i < video; ++i) {
    blocks += block_group(1, static_cast<std::int16_t>(i), i == 0 ? vp9_key : vp9_inter, alpha_key);
  }
  for (int i = 0; i < audio; ++i) blocks += simple_block(2, 0, "a");
  return segment(
      {tracks({Track{}, Track{.number = 2, .type = 2, .codec = "A_OPUS"}}), cluster(0, {blocks})});
}

// Each round wraps the content in one more segment element and so pushes everything inside one
// level deeper.
std::string nested(int levels, std::string inner) {
  for (int i = 0; i < levels; ++i) inner = element(segment_id, inner);
  return inner;
}

TEST(WebmFrames, RefusesWhatIsNoVideoSticker) {
  const std::string key_pair = block_group(1, 0, vp9_key, alpha_key);
  const std::string sticker = two_frame_sticker();
  // The VP8 case uses the byte 0x10 as a frame: VP8 marks a key frame by a cleared lowest bit,
  // which that byte has. For alpha, a missing BlockAddID counts as 1, its Matroska default, so the
  // frame is accepted, while an explicit 2 is not taken as alpha.
  struct Case {
    const char* name;
    std::string content_type;
    std::string file;
    std::string code;
  };
  // The block limit covers all tracks: 150 video and 51 audio blocks make 201 and are refused. The
  // length is judged by the time of the last frame, with 3,050 ms still allowed. Cutting three
  // bytes makes the last elements claim more than the file holds. EBML integers have at most eight
  // bytes, hence the nine-byte case.
  const std::vector<Case> cases = {
      {"type with parameter, any case", "VIDEO/WebM; codecs=vp9", sticker, "ok"},
      {"a picture's type", "image/webp", sticker, "file.not_inline"},
      {"AV1 video", "video/webm",
       segment({tracks({Track{.codec = "V_AV1"}}), cluster(0, {key_pair})}), "sticker.bad_format"},
      {"VP track without a type", "video/webm",
       segment({tracks({Track{.type = 0, .codec = "V_VPX"}}), cluster(0, {key_pair})}),
       "sticker.bad_format"},
      {"VP8", "video/webm",
       segment(
           {tracks({Track{.codec = "V_VP8"}}), cluster(0, {block_group(1, 0, "\x10", "\x10")})}),
       "ok"},
      {"no video track", "video/webm",
       segment({tracks({Track{.type = 2, .codec = "A_OPUS"}}), cluster(0, {key_pair})}),
       "sticker.unreadable"},
      {"512 x 512", "video/webm",
       segment({tracks({Track{.width = 512, .height = 512}}), cluster(0, {key_pair})}), "ok"},
      {"513 x 512", "video/webm",
       segment({tracks({Track{.width = 513, .height = 512}}), cluster(0, {key_pair})}),
       "sticker.bad_size"},
      {"no width", "video/webm",
       segment({tracks({Track{.width = 0, .height = 100}}), cluster(0, {key_pair})}),
       "sticker.bad_size"},
      {"simple blocks only", "video/webm",
       segment({tracks({Track{}}), cluster(0, {simple_block(1, 0, vp9_key)})}), "sticker.no_alpha"},
      {"alpha without BlockAddID", "video/webm",
       segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_key, alpha_key, {})})}), "ok"},
      {"alpha under BlockAddID 2", "video/webm",
       segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_key, alpha_key, 2)})}),
       "sticker.no_alpha"},
      {"empty alpha", "video/webm",
       segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_key, "")})}),
       "sticker.no_alpha"},
      {"no key frame first", "video/webm",
       segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_inter, alpha_key)})}),
       "sticker.unreadable"},
      {"no frames of the video track", "video/webm",
       segment({tracks({Track{}}), cluster(0, {block_group(3, 0, vp9_key, alpha_key)})}),
       "sticker.unreadable"},
      {"last frame at 3,050 ms", "video/webm", frames_at({0, 1000, 3050}), "ok"},
      {"last frame at 3,051 ms", "video/webm", frames_at({0, 1000, 3051}), "sticker.too_long"},
      {"time going back", "video/webm", frames_at({0, 500, 400}), "sticker.unreadable"},
      {"200 blocks", "video/webm", many_blocks(200, 0), "ok"},
      {"201 short blocks", "video/webm", many_blocks(201, 0), "sticker.too_long"},
      {"other tracks count towards 200", "video/webm", many_blocks(150, 51), "sticker.too_long"},
      {"laced block", "video/webm",
       segment(
           {tracks({Track{}}), cluster(0, {element("\xA3", block_content(1, 0, vp9_key, 0x82))})}),
       "sticker.unreadable"},
      {"block without frame data", "video/webm",
       segment({tracks({Track{}}), cluster(0, {block_group(1, 0, "", alpha_key)})}),
       "sticker.unreadable"},
      {"group without a block", "video/webm",
       segment({tracks({Track{}}), cluster(0, {element("\xA0", element("\xFB", "\x01"))})}),
       "sticker.unreadable"},
      {"truncated", "video/webm", sticker.substr(0, sticker.size() - 3), "sticker.unreadable"},
      {"element ID of zero", "video/webm", std::string("\x00\x81\x00", 3), "sticker.unreadable"},
      {"track field outside a track", "video/webm",
       segment({element(tracks_id, unsigned_element("\xB0", 100))}), "sticker.unreadable"},
      {"integer of nine bytes", "video/webm",
       segment({element(info_id, element(timecode_scale_id, std::string(9, '\x01')))}),
       "sticker.unreadable"},
      {"empty file", "video/webm", "", "sticker.unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(stickers_webm_frames(c.content_type, c.file)), c.code);
  }
}

// An element whose size is left open (all value bits set) runs to its parent's end.
std::string open_sized(std::string_view id, std::string_view content) {
  // In this one-byte size the top bit marks the width and the seven bits after it are the value.
  return std::string(id) + "\xFF" + std::string(content);
}

TEST(WebmFrames, OnlyMasterElementsMayLeaveTheirSizeOpen) {
  // The cluster is assembled by hand, starting with its timecode element 0xE7 at 0, so that its
  // size can be left open.
  const std::string open_cluster = open_sized(
      cluster_id, join({unsigned_element("\xE7", 0), block_group(1, 0, vp9_key, alpha_key),
                        block_group(1, 40, vp9_inter, vp9_inter)}));
  // A live recorder's file: the segment and the cluster are written with open sizes.
  const std::string streamed = open_sized(segment_id, join({tracks({Track{}}), open_cluster}));
  auto table = stickers_webm_frames("video/webm", streamed);
  ASSERT_TRUE(table) << core::err_code(table.error());
  // The copy of an encrypted chat, padded with a Void, reads the same frames.
  auto padded = stickers_webm_frames("video/webm", sticker_file_pad(streamed, "video/webm"));
  // Both open elements run to the end of the file, so the appended Void falls inside the cluster,
  // and the reader has to skip it there as well.
  ASSERT_TRUE(padded) << core::err_code(padded.error());
  EXPECT_EQ(padded->bytes, table->bytes);
  EXPECT_EQ(table->bytes, stickers_webm_frames("video/webm", two_frame_sticker())->bytes);

  // A block with an open size would take the padding in as frame bytes.
  const std::string open_block = open_sized(
      segment_id,
      join({tracks({Track{}}),
            open_sized(cluster_id,
                       join({unsigned_element("\xE7", 0), block_group(1, 0, vp9_key, alpha_key),
                             open_sized("\xA3", block_content(1, 40, vp9_inter))}))}));
  // The file is refused with and without padding, so the verdict does not depend on whether the
  // sticker was sent to an encrypted chat.
  for (const std::string& file : {open_block, sticker_file_pad(open_block, "video/webm")}) {
    EXPECT_EQ(code_of(stickers_webm_frames("video/webm", file)), "sticker.unreadable");
  }
}

TEST(WebmFrames, DepthOfEightBelowTheTopIsRead) {
  // Segment, Tracks, TrackEntry and Video sit at depths 1 to 4 below the top; four more wrappers
  // bring Video to depth 8, one more past it.
  const std::string sticker =
      segment({tracks({Track{}}), cluster(0, {block_group(1, 0, vp9_key, alpha_key)})});
  EXPECT_EQ(code_of(stickers_webm_frames("video/webm", nested(4, sticker))), "ok");
  EXPECT_EQ(code_of(stickers_webm_frames("video/webm", nested(5, sticker))), "sticker.unreadable");
}

TEST(WebmFrames, TimesFollowTheTimecodeScale) {
  // Ticks of 2 ms; a scale of 0 counts as 1 ns.
  const auto time_of_second = [](std::uint64_t scale, std::uint64_t cluster_timecode) {
    const std::string file =
        segment({element(info_id, unsigned_element(timecode_scale_id, scale)), tracks({Track{}}),
                 cluster(0, {block_group(1, 0, vp9_key, alpha_key)}),
                 cluster(cluster_timecode, {block_group(1, 0, vp9_inter, vp9_inter)})});
    auto table = stickers_webm_frames("video/webm", file);
    if (!table) return std::string(core::err_code(table.error()));
    const std::string& bytes = table->bytes;
    // This makes 26, the offset of the second frame's time field.
    const std::size_t second = 7 + 13 + 3 + 3;  // head, first frame's fields and bytes
    std::uint32_t ms = 0;
    // The cast to an unsigned byte matters because char may be signed: 3000 is 0x0BB8, and a
    // sign-extended 0xB8 would set all the higher bits.
    for (int i = 0; i < 4; ++i) ms = (ms << 8) | static_cast<std::uint8_t>(bytes[second + i]);
    return std::to_string(ms);
  };
  // 1,500 ticks of 2 ms make 3,000 ms. With a scale of 0, 2,999,999,999 ticks of 1 ns are cut down
  // to 2,999 ms, not rounded up to 3,000.
  EXPECT_EQ(time_of_second(2'000'000, 1500), "3000");
  EXPECT_EQ(time_of_second(0, 2'999'999'999), "2999");
  EXPECT_EQ(time_of_second(0, 3'051'000'000), "sticker.too_long");
  // This product does not fit in 64 bits. It must still count as too long and not wrap round to
  // some other time.
  EXPECT_EQ(time_of_second(~std::uint64_t{0}, std::uint64_t{1} << 62), "sticker.too_long");
}

}  // namespace
}  // namespace zelto::chat
