/*
 * Packs Lottie documents with gzip and checks what the TGS reader hands back: the unpacked JSON on
 * success, or an error code. The tests take its stages in turn, namely the content type, the gzip
 * member with its trailer, the size of the unpacked text and the fields of the document. Each
 * refusal table changes one thing in an otherwise good input, so the expected code points to a
 * single rule.
 */
#include "core/chat/stickers/tgs_lottie.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/sticker_rules/gzip_member.hpp"
#include "core/base/error.hpp"

namespace zelto::chat {
namespace {

using test::gzip;

std::string lottie(const std::string& members) {
  // The given members come first and must not end in a comma. The assets and markers after them
  // are extra members that the reader has to pass over.
  return "{" + members + R"(,"assets":[],"markers":[{"tm":0}]})";
}

// A good head for tests about something else: 120 frames at 60 per second last 2 seconds.
const std::string sound_head =
    R"("v":"5.5.2","fr":60,"ip":0,"op":120,"w":512,"h":512,"layers":[{"ty":4,"ks":{}}])";

std::string code_of(const core::CoreResult<StickerBody>& result) {
  return result ? std::string("ok") : std::string(core::err_code(result.error()));
}

TEST(TgsLottie, HandsOnTheDocumentAsUnpacked) {
  // The white space at both ends has to come back too, which shows that the bytes are handed on
  // and not written anew from parsed JSON.
  const std::string document = " " + lottie(sound_head) + "\r\n\t ";
  auto body = stickers_tgs_lottie("Application/X-TGSticker; charset=binary", gzip(document));
  ASSERT_TRUE(body) << core::err_code(body.error());
  EXPECT_EQ(body->content_type, "application/json");
  EXPECT_EQ(body->bytes, document);
}

TEST(TgsLottie, ChecksTheHeadOfTheDocument) {
  struct Case {
    const char* name;
    std::string document;
    std::string code;
  };
  // The values are passed as JSON text, not as numbers, so a case can choose the spelling: 3e1,
  // 100.0, a quoted 100 or 1e400.
  const auto head = [](std::string fr, std::string ip, std::string op, std::string w,
                       std::string h) {
    return lottie(R"("v":"5.7.1","fr":)" + fr + R"(,"ip":)" + ip + R"(,"op":)" + op + R"(,"w":)" +
                  w + R"(,"h":)" + h + R"(,"layers":[{}])");
  };
  // The length is (op - ip) / fr: 183 / 60 = 3.05 seconds passes and 184 / 60 = 3.0667 does not.
  // The frame rate must lie above 0 and at most 60 in any number form, so 3e1 counts as 30. Width
  // and height run from 1 to 512 and must be written as whole numbers, which is why 100.0 fails.
  // Layers must be a filled array, but its items are not looked into, so [1] passes.
  const std::vector<Case> cases = {
      {"frame rate 60", head("60", "0", "120", "100", "100"), "ok"},
      {"frame rate 60.5", head("60.5", "0", "120", "100", "100"), "sticker.unreadable"},
      {"frame rate 0", head("0", "0", "120", "100", "100"), "sticker.unreadable"},
      {"frame rate written 3e1", head("3e1", "0", "60", "100", "100"), "ok"},
      {"width 512", head("30", "0", "60", "512", "1"), "ok"},
      {"width 513", head("30", "0", "60", "513", "1"), "sticker.unreadable"},
      {"width 0", head("30", "0", "60", "0", "1"), "sticker.unreadable"},
      {"height 513", head("30", "0", "60", "1", "513"), "sticker.unreadable"},
      {"width with a fraction", head("30", "0", "60", "100.0", "100"), "sticker.unreadable"},
      {"negative width", head("30", "0", "60", "-1", "100"), "sticker.unreadable"},
      {"width as text", head("30", "0", "60", "\"100\"", "100"), "sticker.unreadable"},
      {"3.05 seconds", head("60", "0", "183", "100", "100"), "ok"},
      {"3.0667 seconds", head("60", "0", "184", "100", "100"), "sticker.unreadable"},
      {"first frame at the end", head("60", "30", "30", "100", "100"), "sticker.unreadable"},
      {"end frame beyond a double", head("60", "0", "1e400", "100", "100"), "sticker.unreadable"},
      {"no version", lottie(R"("fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":[1])"),
       "sticker.unreadable"},
      {"version null", lottie(R"("v":null,"fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":[1])"),
       "sticker.unreadable"},
      {"version a number", lottie(R"("v":5,"fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":[1])"),
       "sticker.unreadable"},
      {"no layers", lottie(R"("v":"5","fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":[])"),
       "sticker.unreadable"},
      {"one layer that is a number",
       lottie(R"("v":"5","fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":[1])"), "ok"},
      {"layers an object", lottie(R"("v":"5","fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":{})"),
       "sticker.unreadable"},
      {"members in another order",
       R"({"layers":[[],{}],"h":9,"w":9,"op":60,"ip":0,"fr":30,"v":"5"})", "ok"},
      {"frame rate given twice",
       lottie(R"("v":"5","fr":30,"fr":30,"ip":0,"op":60,"w":9,"h":9,"layers":[1])"),
       "sticker.unreadable"},
      {"no height", lottie(R"("v":"5","fr":30,"ip":0,"op":60,"w":9,"layers":[1])"),
       "sticker.unreadable"},
      {"text after the document", lottie(sound_head) + " x", "sticker.unreadable"},
      {"a second document", lottie(sound_head) + "{}", "sticker.unreadable"},
      {"a NUL after the document", lottie(sound_head) + std::string(1, '\0'), "sticker.unreadable"},
      {"a byte order mark first", "\xEF\xBB\xBF" + lottie(sound_head), "sticker.unreadable"},
      {"an array", "[" + lottie(sound_head) + "]", "sticker.unreadable"},
      {"not JSON", "lottie", "sticker.unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(stickers_tgs_lottie("application/x-tgsticker", gzip(c.document))), c.code);
  }
}

TEST(TgsLottie, RefusesWhatIsNoGzipMember) {
  const std::string packed = gzip(lottie(sound_head));
  // A gzip member ends with eight bytes, the CRC-32 and then the unpacked length, both with the
  // low byte first. Index size - 8 is therefore the first CRC byte and size - 1 the top byte of
  // the length. One flipped bit breaks one field and leaves the packed data whole.
  std::string wrong_crc = packed;
  wrong_crc[wrong_crc.size() - 8] ^= 0x01;
  std::string wrong_length = packed;
  wrong_length[wrong_length.size() - 1] ^= 0x01;
  struct Case {
    const char* name;
    std::string content_type;
    std::string bytes;
    std::string code;
  };
  // The type is judged before the bytes, so a good member under a JSON type gives file.not_inline.
  // Cutting four bytes removes just the length field. Zeros after the member must pass, because
  // sticker_file_pad fills a TGS file with them up to its bucket.
  const std::vector<Case> cases = {
      {"a JSON type", "application/json", packed, "file.not_inline"},
      {"Lottie not packed", "application/x-tgsticker", lottie(sound_head), "sticker.unreadable"},
      {"wrong CRC-32", "application/x-tgsticker", wrong_crc, "sticker.unreadable"},
      {"wrong length", "application/x-tgsticker", wrong_length, "sticker.unreadable"},
      {"cut short", "application/x-tgsticker", packed.substr(0, packed.size() - 4),
       "sticker.unreadable"},
      {"empty", "application/x-tgsticker", "", "sticker.unreadable"},
      {"zero padding after the member", "application/x-tgsticker",
       packed + std::string(16384 - packed.size(), '\0'), "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(stickers_tgs_lottie(c.content_type, c.bytes)), c.code);
  }
}

TEST(TgsLottie, BoundsTheUnpackedDocumentAtOneMebibyte) {
  const std::string document = lottie(sound_head);
  // Trailing spaces are valid JSON white space, so the document stays good at exactly 1,048,576
  // bytes and one more space can only break the size rule.
  const std::string exactly = document + std::string(1'048'576 - document.size(), ' ');
  EXPECT_EQ(code_of(stickers_tgs_lottie("application/x-tgsticker", gzip(exactly))), "ok");
  EXPECT_EQ(code_of(stickers_tgs_lottie("application/x-tgsticker", gzip(exactly + " "))),
            "sticker.too_large");
  // A small file expanding to 64 MiB of zeros, still broken at its end: refused by size, which
  // only holds when the unpacking stopped at the bound.
  std::string bomb = gzip(std::string(64 << 20, '\0'));
  // Deflate packs zeros at about 1,000 to 1, so 64 MiB comes to some 65,000 bytes.
  ASSERT_LT(bomb.size(), 100'000u);
  // Six of the eight trailer bytes go. A reader that unpacked to the end would meet the cut and
  // answer sticker.unreadable, as in the "cut short" case above.
  bomb.resize(bomb.size() - 6);
  EXPECT_EQ(code_of(stickers_tgs_lottie("application/x-tgsticker", bomb)), "sticker.too_large");
}

}  // namespace
}  // namespace zelto::chat
