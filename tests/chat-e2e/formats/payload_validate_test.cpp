/*
 * Checks the two stages that refuse a payload whose content is wrong. The first test hands
 * ready-made payloads to payload_validate, with values on and just past its limits, and compares
 * the reason for each refusal. The second writes CBOR by hand, since a typed body cannot hold a
 * number too wide for its field or lack its tag, and expects payload_decode to refuse it. Both run
 * from tables in which a row differs from an acceptable payload in the point it names.
 */
#include "chat-e2e/formats/payload_validate.hpp"

#include <gtest/gtest.h>

#include <string>

#include "chat-e2e/formats/cbor_writer.hpp"
#include "chat-e2e/formats/payload_codec.hpp"

namespace zelto::chat_e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Repeats whole units, so 8000 four-byte characters make 32'000 bytes.
std::string repeat(std::string_view unit, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// Version 1 with a default id and time 0 passes, so whatever is refused is refused for its body.
Payload with(Body body) { return Payload{1, {}, 0, std::move(body)}; }

// The least file that passes as it stands; cases start from it and change one thing.
FileRef a_file() {
  FileRef f;
  f.name = "a";
  f.mime = "text/plain";
  return f;
}

LinkPreviewBody preview(std::string url) {
  LinkPreviewBody b;
  b.url = std::move(url);
  b.title = "Title";
  return b;
}

// With 0xff as its first byte the image starts like a JPEG, and 0x89 spoils just that byte. The
// rest stays zero and still passes at 26'624 bytes, so validation looks at the start and the size
// and does not decode the picture.
LinkPreviewBody preview_image(std::size_t size, std::uint8_t first, std::optional<std::uint16_t> w,
                              std::optional<std::uint16_t> h) {
  LinkPreviewBody b = preview("https://a.example/");
  Bytes image(size, 0x00);
  // The commas keep all three assignments under the condition; an image shorter than three bytes
  // is left as zeros.
  if (size >= 3) image[0] = first, image[1] = 0xd8, image[2] = 0xff;
  b.image = image;
  b.width = w;
  b.height = h;
  return b;
}

TEST(PayloadValidate, each_limit_holds_at_its_edge) {
  const std::string four_bytes = "\xf0\x9f\x98\x80";
  FilesBody eleven;
  eleven.files.assign(11, a_file());
  FilesBody voice_two{{a_file(), a_file()}, std::nullopt, std::nullopt, true};
  FilesBody nested{{a_file()}, std::nullopt, std::nullopt, false};
  FileRef thumb = a_file();
  // The inner preview has to be set before the next step copies thumb into the file, or the copy
  // would have none and the case would pass.
  thumb.thumb = std::make_shared<FileRef>(a_file());
  nested.files[0].thumb = std::make_shared<FileRef>(thumb);
  FilesBody huge{{a_file()}, std::nullopt, std::nullopt, false};
  // The limit is 4'294'967'295 segments of 65'536 bytes, 281'474'976'645'120 in all; one byte more
  // needs another segment. ULL keeps the product in 64 bits.
  huge.files[0].size = 4'294'967'295ULL * 65'536 + 1;
  FilesBody huge_thumb{{a_file()}, std::nullopt, std::nullopt, false};
  // The outer file keeps its acceptable size, so the refusal shows that the limit is applied to
  // the thumbnail as well.
  FileRef big_thumb = a_file();
  big_thumb.size = huge.files[0].size;
  huge_thumb.files[0].thumb = std::make_shared<FileRef>(big_thumb);
  FilesBody largest{{a_file()}, std::nullopt, std::nullopt, false};
  largest.files[0].size = 4'294'967'295ULL * 65'536;
  LinkPreviewBody no_text = preview("https://a.example/");
  no_text.title.reset();
  no_text.site = "Site";
  LinkPreviewBody tab_title = preview("https://a.example/");
  tab_title.title = "a\tb";
  LinkPreviewBody bidi_title = preview("https://a.example/");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  bidi_title.title =
      "a\xe2\x80\xae"
      "b";
  LinkPreviewBody long_title = preview("https://a.example/");
  long_title.title = std::string(200, 't');
  // A width with no image to belong to is refused, even though the title alone would make a good
  // preview.
  LinkPreviewBody size_only = preview("https://a.example/");
  size_only.width = 10;

  // Text is limited by characters and emoji by bytes: 8000 four-byte characters pass, while 65
  // one-byte letters fail as an emoji. Blanks count towards the length, so 2 + 7999 = 8001 is too
  // long, yet a text of nothing but blanks is refused as empty. Poll options are compared after
  // folding case and outer blanks, so "Yes" meets " yES ". Choices must rise strictly and stay
  // within 0 to 11, which refuses both 11, 0 and 0, 0.
  const struct {
    const char* name;
    Payload payload;
    const char* detail;  // null: passes
  } cases[] = {
      {"version 2", Payload{2, {}, 0, TextBody{"x"}}, "unknown version"},
      {"8000 four-byte characters", with(TextBody{repeat(four_bytes, 8000)}), nullptr},
      {"8001 characters", with(TextBody{std::string(8001, 'x')}), "text empty or too long"},
      {"blanks only", with(TextBody{" \t\xc2\xa0\xe3\x80\x80"}), "text empty or too long"},
      {"7999 letters and two blanks", with(TextBody{"  " + std::string(7999, 'x')}),
       "text empty or too long"},
      {"caption of 8000", with(FilesBody{{a_file()}, std::string(8000, 'c')}), nullptr},
      {"empty caption", with(FilesBody{{a_file()}, std::string()}), nullptr},
      {"caption of 8001", with(FilesBody{{a_file()}, std::string(8001, 'c')}), "caption too long"},
      {"eleven files", with(eleven), "wrong number of files"},
      {"no files", with(FilesBody{}), "wrong number of files"},
      {"a voice body of two", with(voice_two), "wrong number of files"},
      {"a preview with a preview", with(nested), "a preview has a preview"},
      {"the largest file", with(largest), nullptr},
      {"a segment more than the format holds", with(huge), "file too large"},
      {"a thumbnail too large", with(huge_thumb), "file too large"},
      {"blank edit", with(EditBody{{}, " "}), "text empty or too long"},
      {"emoji of 64 bytes", with(ReactBody{{}, std::string(64, 'e'), true}), nullptr},
      {"emoji of 65 bytes", with(ReactBody{{}, std::string(65, 'e'), true}), "bad emoji"},
      {"empty emoji", with(ReactBody{{}, "", true}), "bad emoji"},
      {"options differing in case and blanks", with(PollBody{"Q", {"Yes", " yES "}, false}),
       "the same poll option twice"},
      {"final sigma", with(PollBody{"Q", {"\xce\xa3\xce\x91\xce\xa3", "\xcf\x83\xce\xb1\xcf\x82"}}),
       "the same poll option twice"},
      {"question of 301", with(PollBody{std::string(301, 'q'), {"a", "b"}}),
       "poll question empty or too long"},
      {"thirteen options",
       with(PollBody{"Q", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}}),
       "wrong number of poll options"},
      {"one option", with(PollBody{"Q", {"1"}}), "wrong number of poll options"},
      {"option of 101", with(PollBody{"Q", {"a", std::string(101, 'o')}}),
       "poll option empty or too long"},
      {"choices 0, 11", with(VoteBody{{}, {0, 11}}), nullptr},
      {"no choices", with(VoteBody{}), nullptr},
      {"choices 11, 0", with(VoteBody{{}, {11, 0}}), "bad poll choices"},
      {"choices 0, 0", with(VoteBody{{}, {0, 0}}), "bad poll choices"},
      {"choice 12", with(VoteBody{{}, {12}}), "bad poll choices"},
      {"preview link of 2048", with(preview("https://" + std::string(2040, 'a'))), nullptr},
      {"preview link of 2049", with(preview("https://" + std::string(2041, 'a'))),
       "bad preview link"},
      {"capital scheme", with(preview("HTTPS://a.example/")), "bad preview link"},
      {"ftp", with(preview("ftp://a.example/")), "bad preview link"},
      {"a blank", with(preview("https://a.example/a b")), "bad preview link"},
      {"U+00A0", with(preview("https://a.example/a\xc2\xa0")), "bad preview link"},
      {"title of 200", with(long_title), nullptr},
      {"a tab in the title", with(tab_title), "bad preview text"},
      {"U+202E in the title", with(bidi_title), "bad preview text"},
      {"image of 26624", with(preview_image(26'624, 0xff, 1024, 1024)), nullptr},
      {"image of 26625", with(preview_image(26'625, 0xff, 1024, 1024)), "bad preview image"},
      {"a PNG", with(preview_image(100, 0x89, 10, 10)), "bad preview image"},
      {"width 0", with(preview_image(100, 0xff, 0, 10)), "bad preview image"},
      {"no height", with(preview_image(100, 0xff, 10, std::nullopt)), "bad preview image"},
      {"a size without an image", with(size_only), "bad preview image"},
      {"only a site", with(no_text), "an empty preview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto valid = payload_validate(c.payload);
    if (!c.detail) {
      // GoogleTest evaluates the streamed text only on failure, so error() is not asked of a valid
      // result.
      EXPECT_TRUE(valid.ok()) << valid.error().text();
    } else {
      ASSERT_FALSE(valid.ok());
      EXPECT_EQ(valid.error().text(), std::string("malformed payload: ") + c.detail);
    }
  }
}

// Bodies the reader refuses before the canonical check: a value past its field's width, a
// fixed-size field of another length, an unknown or missing tag.
TEST(PayloadDecode, the_reader_refuses_what_the_fields_cannot_hold) {
  // Writes the envelope up to the key b and leaves its value to the caller, which must write
  // exactly one item there, as the head has promised four pairs. The result is padded properly, so
  // decoding gets past the padding and to the fields.
  auto body_with = [](auto write_body) {
    CborWriter w;
    w.map(4);
    w.text("v"), w.unsigned_int(1);
    w.text("id"), w.bytes(Bytes(16, 0));
    w.text("at"), w.integer(0);
    w.text("b");
    write_body(w);
    return payload_pad_encoding(w.take(), false).value();
  };
  // Cutting numbers down to their fields would hide these faults: the low byte of 256 is 0, a
  // valid choice, and 70'000 in 16 bits is 4464, a plausible width. In the UTF-8 case 0xc3 opens a
  // two-byte character, but the bracket after it cannot continue one.
  const struct {
    const char* name;
    crypto::SecretBytes plaintext;
    const char* detail;
  } cases[] = {
      {"a vote for 256", body_with([](CborWriter& w) {
         w.map(3), w.text("t"), w.text("vote"), w.text("target"), w.bytes(Bytes(16, 1));
         w.text("choices"), w.array(1), w.unsigned_int(256);
       }),
       "choices out of range"},
      {"a preview 70000 wide", body_with([](CborWriter& w) {
         w.map(4), w.text("t"), w.text("link_preview"), w.text("target"), w.bytes(Bytes(16, 1));
         w.text("url"), w.text("https://a/"), w.text("width"), w.unsigned_int(70'000);
       }),
       "width out of range"},
      {"a 31-byte file key", body_with([](CborWriter& w) {
         // The first "files" is the value of t and the second is the key of the list. The other
         // fields have their right lengths, so the 31-byte key is what fails.
         w.map(3), w.text("t"), w.text("files"), w.text("files"), w.array(1), w.map(6);
         w.text("upload"), w.bytes(Bytes(16, 1)), w.text("key"), w.bytes(Bytes(31, 1));
         w.text("size"), w.unsigned_int(1), w.text("sha256"), w.bytes(Bytes(32, 1));
         w.text("name"), w.text("a"), w.text("mime"), w.text("b");
         w.text("voice"), w.boolean(false);
       }),
       "want 32 bytes"},
      {"text that is not UTF-8", body_with([](CborWriter& w) {
         w.map(2), w.text("t"), w.text("text"), w.text("text"), w.text("\xc3(");
       }),
       "text is not UTF-8"},
      {"an unknown tag", body_with([](CborWriter& w) { w.map(1), w.text("t"), w.text("gif"); }),
       "unknown body tag"},
      {"no tag",
       body_with([](CborWriter& w) { w.map(1), w.text("target"), w.bytes(Bytes(16, 1)); }),
       "missing field t"},
      {"a delete without its target",
       body_with([](CborWriter& w) { w.map(1), w.text("t"), w.text("delete"); }),
       "missing field target"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = payload_decode(c.plaintext);
    // Stops the test before error() is read from a payload that was accepted after all.
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().text(), std::string("malformed payload: ") + c.detail);
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
