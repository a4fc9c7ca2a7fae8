// The stored body of a decrypted message, both ways: every member and record written in its one
// form and read back the same, the forms and values the reader takes, and those it refuses.

#include "core/store/stored_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "tests/engine/history/history_fixture.hpp"

namespace zelto::e2e::history_testing {
namespace {

using core::Content;
using core::content_read;
using core::content_write;
using core::StoredFile;

// Checks content_write and content_read against literal JSON bodies. The helpers build the same
// file twice, once as a StoredFile and once as text, from these shared ids and encoded bytes, so a
// test can put either side in a larger body and expect the two to match. The tests then cover the
// round trip, the looser forms that the reader also takes, the bodies it refuses as a whole, and
// how deep thumbnails may nest.
const std::string upload_text = "f11e0000-0000-4000-8000-000000000001";
const std::string thumb_text = "f11e0000-0000-4000-8000-000000000002";
// 32 bytes encode to 44 characters with one "=" at the end. The refusal cases that cut or alter
// this text depend on that padding.
const std::string key_b64 = core::base64_encode(std::vector<std::uint8_t>(32, 1));
const std::string sha_b64 = core::base64_encode(std::vector<std::uint8_t>(32, 2));

// Must stay in step with file_fields: the same key and hash bytes, size, default name and type, or
// the comparisons of read and expected content fail.
StoredFile file_of(const std::string& upload, std::string name = "report.pdf") {
  StoredFile file;
  file.upload = uuid(upload);
  file.key.assign(32, 1);
  file.size = 5;
  file.sha256.assign(32, 2);
  file.name = std::move(name);
  file.mime = "application/pdf";
  return file;
}

// The six required members of a file, in their order.
std::string file_fields(const std::string& upload, const std::string& name = "report.pdf") {
  // The name goes in as it stands, so a caller whose name needs JSON escapes must pass it already
  // escaped.
  return R"("upload":")" + upload + R"(","key":")" + key_b64 + R"(","size":5,"sha256":")" +
         sha_b64 + R"(","name":")" + name + R"(","mime":"application/pdf")";
}

// The extra text follows the last required member directly, so it has to begin with its own comma,
// as in ,"width":null.
std::string file_json(const std::string& upload, const std::string& extra = "",
                      const std::string& name = "report.pdf") {
  return "{" + file_fields(upload, name) + extra + "}";
}

// Optional members that are unset, empty lists of mentions, reactions or files, and a false voice
// are left out, so default content is just {"text":""}. A poll differs: it writes its multi flag
// and its votes even when they are false and empty.
TEST(StoredContent, every_member_is_written_in_its_one_form_and_reads_back_the_same) {
  Content reply;
  reply.text = "hi";
  reply.reply_to = message(1);
  reply.mentions = {bob, carol};
  reply.edited_at = "2024-05-01T10:00:00.123456+02:00";

  Content reacted;
  reacted.text = "x";
  reacted.reactions = {{"👍", {bob, me}}, {"🎉", {carol}}};

  StoredFile full = file_of(upload_text, "a\"b\nc");
  // Zero is a width that is present, not a missing one, so it has to be written. The height and
  // duration below are the largest 32-bit and 64-bit unsigned values, which a detour through a
  // signed or floating type would damage.
  full.width = 0;
  full.height = 4294967295u;
  full.duration_ms = 18446744073709551615ull;
  // An empty waveform that is present is written as "" and must not read back as an absent one.
  full.waveform = std::vector<std::uint8_t>{};
  StoredFile thumb = file_of(thumb_text, "t.jpg");
  thumb.thumb = file_of(upload_text, "tt.jpg");
  full.thumb = thumb;
  Content files;
  files.files = {full, file_of(thumb_text)};
  files.voice = true;

  Content poll;
  poll.text = "Lunch?";
  // The order of choices is kept, 1 before 0. Choice 255 passes although the poll has two options:
  // the stored form limits a choice to one byte and does not compare it with the options.
  poll.poll = core::StoredPoll{{"pizza", "salad"}, true, {{bob, {1, 0}}, {me, {255}}}};
  Content empty_poll;
  empty_poll.text = "Lunch?";
  empty_poll.poll = core::StoredPoll{{"pizza", "salad"}, false, {}};

  Content previewed;
  previewed.text = "see https://a.example/";
  previewed.link_preview = core::StoredPreview{
      "https://a.example/", "T", "D", "S", std::vector<std::uint8_t>{1, 2}, 640, 65535};
  Content picture_only;
  picture_only.text = "x";
  picture_only.link_preview = core::StoredPreview{
      "https://a.example/", {}, {}, {}, std::vector<std::uint8_t>{1, 2}, {}, {}};

  const struct {
    const char* name;
    Content content;
    std::string written;
  } cases[] = {
      {"defaults", Content{}, R"({"text":""})"},
      {"reply, mentions, edit time", reply,
       R"({"text":"hi","reply_to":")" + message(1).to_string() + R"(","mentions":[")" +
           bob.to_string() + R"(",")" + carol.to_string() +
           R"("],"edited_at":"2024-05-01T10:00:00.123456+02:00"})"},
      {"reactions", reacted,
       R"({"text":"x","reactions":[{"emoji":"👍","users":[")" + bob.to_string() + R"(",")" +
           me.to_string() + R"("]},{"emoji":"🎉","users":[")" + carol.to_string() + R"("]}]})"},
      {"files, voice, nested thumbnails, empty waveform, zero width", files,
       R"({"text":"","files":[{)" + file_fields(upload_text, R"(a\"b\nc)") +
           R"(,"width":0,"height":4294967295,"duration_ms":18446744073709551615,"waveform":"",)"
           R"("thumb":)" +
           file_json(thumb_text, R"(,"thumb":)" + file_json(upload_text, "", "tt.jpg"), "t.jpg") +
           "}," + file_json(thumb_text) + R"(],"voice":true})"},
      {"poll with votes", poll,
       R"({"text":"Lunch?","poll":{"options":["pizza","salad"],"multi":true,"votes":[{"user":")" +
           bob.to_string() + R"(","choices":[1,0]},{"user":")" + me.to_string() +
           R"(","choices":[255]}]}})"},
      {"poll without votes", empty_poll,
       R"({"text":"Lunch?","poll":{"options":["pizza","salad"],"multi":false,"votes":[]}})"},
      {"full preview", previewed,
       R"({"text":"see https://a.example/","link_preview":{"url":"https://a.example/",)"
       R"("title":"T","description":"D","site_name":"S","image":"AQI=","width":640,)"
       R"("height":65535}})"},
      {"preview picture without its size", picture_only,
       R"({"text":"x","link_preview":{"url":"https://a.example/","image":"AQI="}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The literal comes first, because a writer and reader that shared the same mistake would
    // still agree with each other. Writing the read content once more then shows that nothing was
    // lost or reordered on the way.
    const std::string written = content_write(c.content);
    EXPECT_EQ(written, c.written);
    auto read = content_read(written);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, c.content);
    EXPECT_EQ(content_write(*read), written);
  }
}

// An array gives members by position and may stop early: ["hi",null] is a text and no reply. A
// file needs at least its six required values. Null means absent only for members that can be
// absent, such as a reply or a thumbnail.
TEST(StoredContent, the_reader_takes_both_forms_defaults_and_nulls_where_allowed) {
  Content hi;
  hi.text = "hi";
  Content replying;
  replying.reply_to = message(1);
  Content bare_file;
  bare_file.files = {file_of(upload_text)};
  Content bare_poll;
  bare_poll.poll = core::StoredPoll{{"a", "b"}, false, {}};
  Content chosen;
  chosen.poll = core::StoredPoll{{"a"}, false, {{bob, {0, 255}}}};
  // The limits differ by place. A preview's width ends at 65535, while a file's width may be 65536
  // and goes up to 4294967295.
  Content wide;
  wide.link_preview = core::StoredPreview{"u", {}, {}, {}, {}, 65535, {}};
  Content wide_file;
  wide_file.files = {file_of(upload_text)};
  wide_file.files[0].width = 65536;
  Content short_key;
  short_key.files = {file_of(upload_text)};
  // A key of 31 bytes is read as it is: the reader checks that the base64 is well formed, not how
  // many bytes it holds.
  short_key.files[0].key.assign(31, 1);

  const std::string id = message(1).to_string();
  const struct {
    std::string body;
    Content expected;
  } cases[] = {
      {"{}", Content{}},
      {"[]", Content{}},
      {" {\"text\":\"hi\"} \n", hi},
      {R"(["hi",null])", hi},
      {R"({"Text":"hi"})", Content{}},  // keys are case-sensitive: an unknown key is skipped
      {R"({"reply_to":null,"edited_at":null,"poll":null,"link_preview":null})", Content{}},
      {R"({"voice":false})", Content{}},
      {R"({"later":{"a":[1,{"b":null}]},"other":[[],{}],"text":"hi"})", hi},
      {R"({"reply_to":")" + id + R"("})", replying},
      {R"({"reply_to":"{)" + id + R"(}"})", replying},
      {R"({"reply_to":"urn:uuid:)" + id + R"("})", replying},
      {R"({"reply_to":"E55A6E00-0000-4000-8000-000000000001"})", replying},
      {R"({"reply_to":"e55a6e00000040008000000000000001"})", replying},
      {R"({"files":[)" + file_json(upload_text, R"(,"thumb":null,"width":null)") + "]}", bare_file},
      {R"({"files":[[")" + upload_text + R"(",")" + key_b64 + R"(",5,")" + sha_b64 +
           R"(","report.pdf","application/pdf"]]})",
       bare_file},
      {R"({"poll":{"options":["a","b"]}})", bare_poll},
      {R"({"poll":[["a","b"]]})", bare_poll},
      {R"({"poll":{"options":["a"],"votes":[{"user":")" + bob.to_string() +
           R"(","choices":[0,255]}]}})",
       chosen},
      {R"({"link_preview":{"url":"u","width":65535}})", wide},
      {R"({"files":[)" + file_json(upload_text, R"(,"width":65536)") + "]}", wide_file},
      {R"({"files":[{"upload":")" + upload_text + R"(","key":")" +
           core::base64_encode(short_key.files[0].key) + R"(","size":5,"sha256":")" + sha_b64 +
           R"(","name":"report.pdf","mime":"application/pdf"}]})",
       short_key},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto read = content_read(c.body);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, c.expected);
  }
}

// One bad member refuses the whole body, even beside sound ones, such as a second file that lacks
// its hash. Arrays may not run past the known members either: nine for a body, eleven for a file,
// so a tenth or twelfth value is refused.
TEST(StoredContent, anything_that_does_not_fit_fails_the_whole_body) {
  const std::string file = file_json(upload_text);
  const std::string key_unpadded = key_b64.substr(0, key_b64.size() - 1);
  // CHOICE is a slot that with_choice fills. The search is case-sensitive, so it passes over the
  // member name "choices" before it.
  const std::string vote = R"({"poll":{"options":["a"],"votes":[{"user":")" + bob.to_string() +
                           R"(","choices":[CHOICE]}]}})";
  const auto with_choice = [&](const std::string& choice) {
    std::string body = vote;
    body.replace(body.find("CHOICE"), 6, choice);
    return body;
  };
  // Swaps only the key. The hash is built from other bytes, so its text is not touched and a
  // refusal can come only from the new key.
  const auto file_with_key = [&](const std::string& key_text) {
    std::string body = file;
    body.replace(body.find(key_b64), key_b64.size(), key_text);
    return R"({"files":[)" + body + "]}";
  };
  // One altered key ends in "AQB=" in place of "AQE=". The last letter before the padding carries
  // two bits that belong to no byte; they are zero in E (000100) but not in B (000001), so the
  // strict decoder refuses it.
  const std::string cases[] = {
      "",
      "  \n",
      "\"text\"",
      "42",
      "null",
      "{} x",
      R"(["a",null,[],null,[],[],false,null,null,"tenth"])",
      R"({"text":"a","text":"b"})",
      R"({"poll":null,"poll":null})",
      R"({"text":null})",
      R"({"mentions":null})",
      R"({"reactions":null})",
      R"({"files":null})",
      R"({"voice":null})",
      R"([null])",
      R"({"voice":1})",
      R"({"voice":"true"})",
      R"({"text":5})",
      R"({"mentions":["not-a-uuid"]})",
      R"({"reply_to":"e55a6e00-0000-4000-8000-00000000000"})",
      R"({"poll":[]})",
      R"({"poll":{"options":["a"],"multi":null}})",
      R"({"poll":{"options":["a"],"votes":null}})",
      R"({"poll":{"multi":true}})",
      R"({"poll":"a"})",
      with_choice("256"),
      with_choice("-1"),
      with_choice("1.5"),
      with_choice("\"1\""),
      R"({"poll":{"options":["a"],"votes":[{"u":")" + bob.to_string() + R"(","choices":[0]}]}})",
      R"({"link_preview":{"url":"u","width":65536}})",
      R"({"link_preview":{"title":"t"}})",
      R"({"link_preview":[]})",
      R"({"files":[)" + file_json(upload_text, R"(,"width":4294967296)") + "]}",
      R"({"files":[)" + file_json(upload_text, R"(,"size":1)") + "]}",
      R"({"files":[)" + file + R"(,{"upload":")" + upload_text + R"(","key":")" + key_b64 +
          R"(","size":5,"name":"report.pdf","mime":"application/pdf"}]})",
      R"({"files":[[")" + upload_text + R"(",")" + key_b64 + R"(",5,")" + sha_b64 +
          R"(","report.pdf"]]})",
      R"({"files":[[")" + upload_text + R"(",")" + key_b64 + R"(",5,")" + sha_b64 +
          R"(","report.pdf","m",1,2,3,"",null,"twelfth"]]})",
      R"({"files":[)" + file_json("x") + "]}",
      file_with_key(key_unpadded),
      file_with_key(key_b64.substr(0, 20) + "\\n" + key_b64.substr(20)),
      file_with_key(key_b64.substr(0, key_b64.size() - 2) + "B="),  // bits left over
      file_with_key("*" + key_b64.substr(1)),
      R"({"files":[)" + file_json(upload_text, R"(,"thumb":[])") + "]}",
      R"({"files":[5]})",
      R"({"reactions":[{"emoji":"x","users":["bob"]}]})",
      R"({"reactions":[{"users":[]}]})",
      "{\"text\":\"\xff\"}",
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    const auto read = content_read(body);
    EXPECT_FALSE(read.ok());
    // Only a failed read has an error to ask, so a body that is wrongly accepted is reported above
    // without touching one.
    if (!read.ok()) {
      EXPECT_FALSE(read.error().message.empty());
    }
  }
}

// Thumbnails within thumbnails: the body is the first level, the files list the second, the
// first file the third, and each thumbnail one more.
std::string thumb_chain(int thumbs) {
  std::string body = R"({"files":[)";
  // Each round leaves one file open at its thumbnail, the innermost file is closed by file_json,
  // and the second loop closes the rest. With two thumbs the nesting is file, thumbnail,
  // thumbnail, followed by two closing braces.
  for (int i = 0; i < thumbs; ++i) body += "{" + file_fields(upload_text) + R"(,"thumb":)";
  body += file_json(upload_text);
  for (int i = 0; i < thumbs; ++i) body += "}";
  return body + "]}";
}

// The body, the list and the first file use three levels, so the limit less three thumbnails
// reaches it exactly: for a limit of 10 that would be seven. The writer puts an empty text first,
// which is why the expected body replaces the chain's opening brace.
TEST(StoredContent, thumbnails_nest_to_the_limit_and_no_further) {
  auto deepest = content_read(thumb_chain(core::stored_body_max_nesting - 3));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message;
  int depth = 0;
  // Follows the thumbnails down until a file has none, counting the links and not the files.
  for (const StoredFile* f = &deepest->files[0]; f->thumb; f = &*f->thumb) ++depth;
  EXPECT_EQ(depth, core::stored_body_max_nesting - 3);
  // Compared as a whole: a difference would print the whole chain.
  EXPECT_TRUE(content_write(*deepest) ==
              R"({"text":"",)" + thumb_chain(core::stored_body_max_nesting - 3).substr(1));

  // One thumbnail more is one level past the limit, and the whole body fails.
  EXPECT_FALSE(content_read(thumb_chain(core::stored_body_max_nesting - 2)).ok());

  // An unknown key's value is skipped whatever its depth.
  const std::string deep_unknown =
      R"({"later":)" + std::string(500, '[') + std::string(500, ']') + R"(,"text":"hi"})";
  auto skipped = content_read(deep_unknown);
  ASSERT_TRUE(skipped.ok()) << skipped.error().message;
  // The text stands after the deep value, so finding it shows that the skip ended at the right
  // bracket.
  EXPECT_EQ(skipped->text, "hi");
}

}  // namespace
}  // namespace zelto::e2e::history_testing
