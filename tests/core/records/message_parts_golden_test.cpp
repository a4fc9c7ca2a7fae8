// The larger parts of a message: attachment, sticker, poll, link preview and thread summary. The
// exact text each input is written back as, and the error of each refusal.

#include <gtest/gtest.h>

#include "core/records/attachment.hpp"
#include "core/records/link_preview.hpp"
#include "core/records/poll.hpp"
#include "core/records/sticker.hpp"
#include "core/records/thread_summary.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Golden;
using records_test::Refused;

// Runs two tables per record type: inputs paired with the exact text they must be written back as,
// and inputs paired with the exact error they must give. Inputs come as objects, with keys in any
// order, or as arrays, with values in declaration order; both lead to the same written object. The
// ids are macros so that the compiler joins them with the string literals next to them. As whole
// texts are compared, a new, renamed or moved field changes the expected strings here.
#define A1 "88888888-0000-4000-8000-000000000007"
// Used as pack_id next to A1 as id, so swapping the two would show in the written text.
#define P1 "dddddddd-0000-4000-8000-00000000000a"
#define U1 "66666666-0000-4000-8000-000000000006"

// Has no braces and no trailing comma: a case adds the braces itself and may append more keys,
// each starting with a comma, including a second "kind" to provoke the duplicate error.
#define ATTACHMENT_REQUIRED                                                                 \
  R"("id":")" A1 R"(","kind":"file","filename":"a.png","size_bytes":100,"status":"ready",)" \
  R"("created_at":"2024-05-01T11:59:00Z")"

TEST(AttachmentGolden, each_input_is_written_back_in_the_one_form) {
  // Six keys are enough; the other nine are written as null, or as false for encrypted and
  // has_thumb. The second case holds the largest signed 64-bit size and 32-bit height, and gives
  // kind and status as one-key objects. The third is the array form with all 15 values.
  const Golden cases[] = {
      {"{" ATTACHMENT_REQUIRED "}",
       R"({"id":")" A1 R"(","kind":"file","filename":"a.png","content_type":null,"size_bytes":100,)"
       R"("duration_ms":null,"status":"ready","encrypted":false,"rejected_reason":null,"sha256":null,)"
       R"("width":null,"height":null,"has_thumb":false,"preview":null,"created_at":"2024-05-01T11:59:00Z"})"},
      {R"({"kind":{"voice":null},"status":{"rejected":null},"width":-1,"height":2147483647,)"
       R"("rejected_reason":"not_audio","encrypted":true,"duration_ms":1500,"id":")" A1
       R"(","filename":"v.m4a","size_bytes":9223372036854775807,"created_at":"t"})",
       R"({"id":")" A1 R"(","kind":"voice","filename":"v.m4a","content_type":null,)"
       R"("size_bytes":9223372036854775807,"duration_ms":1500,"status":"rejected","encrypted":true,)"
       R"("rejected_reason":"not_audio","sha256":null,"width":-1,"height":2147483647,)"
       R"("has_thumb":false,"preview":null,"created_at":"t"})"},
      {R"([")" A1
       R"(","file","f",null,1,null,"scanning",false,null,null,null,null,true,"AA==","t"])",
       R"({"id":")" A1 R"(","kind":"file","filename":"f","content_type":null,"size_bytes":1,)"
       R"("duration_ms":null,"status":"scanning","encrypted":false,"rejected_reason":null,)"
       R"("sha256":null,"width":null,"height":null,"has_thumb":true,"preview":"AA==","created_at":"t"})"},
  };
  expect_golden<Attachment>(cases);

  // Errors in a value come up as it is read, before the check for missing keys, so a lone bad
  // "kind" is reported although "id" is missing too. A repeated key is refused before its value is
  // looked at: the second "File" gives the duplicate error. The short array holds 7 values, yet
  // the error says 14, the position of created_at, because the values from 7 to 13 can be left
  // out.
  const Refused refused[] = {
      {R"({"id":")" A1 R"("})", R"(missing field "kind" of struct Attachment)"},
      {"{" ATTACHMENT_REQUIRED R"(,"kind":"File"})",
       R"(kind: duplicate field "kind" of struct Attachment)"},
      {R"({"kind":"File"})", R"(kind: unknown variant "File", expected one of "file", "voice")"},
      {R"({"status":"gone"})",
       R"(status: unknown variant "gone", expected one of "uploading", "scanning", "ready", "infected", "rejected", "deleted")"},
      {"{" ATTACHMENT_REQUIRED R"(,"encrypted":null})",
       "encrypted: null where a value is required"},
      {"{" ATTACHMENT_REQUIRED R"(,"width":2147483648})",
       "width: integer out of range for a signed 32-bit field"},
      {R"([")" A1 R"(","file","f",null,1,null,"ready"])",
       "invalid length 14, expected struct Attachment with 15 elements"},
  };
  expect_refused<Attachment>(refused);
}

// Opens the object and ends in a comma, so another key must follow. It serves inputs and expected
// texts alike, since id and pack_id are also written first.
#define STICKER_HEAD R"({"id":")" A1 R"(","pack_id":")" P1 R"(",)"

TEST(StickerGolden, each_input_is_written_back_in_the_one_form) {
  // In the array case width, height and size are 1, 2 and 3, so values read into the wrong field
  // would show.
  const Golden cases[] = {
      // Without an emoji it is written as the empty text.
      {STICKER_HEAD R"("format":"lottie","content_type":"application/x-tgsticker","width":512,)"
                    R"("height":512,"size_bytes":2048,"sha256":"ff"})",
       STICKER_HEAD R"("emoji":"","format":"lottie","content_type":"application/x-tgsticker",)"
                    R"("width":512,"height":512,"size_bytes":2048,"sha256":"ff"})"},
      {R"([")" A1 R"(",")" P1 R"(","x",{"webm":null},"video/webm",1,2,3,"ab"])", STICKER_HEAD
       R"("emoji":"x","format":"webm","content_type":"video/webm","width":1,"height":2,)"
       R"("size_bytes":3,"sha256":"ab"})"},
  };
  expect_golden<Sticker>(cases);

  // The first input lacks emoji as well, but only sha256 is named, because emoji has a default.
  const Refused refused[] = {
      {STICKER_HEAD
       R"("format":"static","content_type":"image/png","width":1,"height":1,"size_bytes":1})",
       R"(missing field "sha256" of struct Sticker)"},
      {R"({"format":"gif"})",
       R"(format: unknown variant "gif", expected one of "static", "webp_anim", "lottie", "webm")"},
      {R"([")" A1 R"(",")" P1 R"(","x","static","image/png",1,2,3])",
       "invalid length 8, expected struct Sticker with 9 elements"},
  };
  expect_refused<Sticker>(refused);
}

TEST(PollGolden, each_input_is_written_back_in_the_one_form) {
  // 0 and 255 are the ends of the range for a choice. The two options show that object and array
  // forms can mix within one list, and that an unknown key inside a nested record is skipped.
  const Golden cases[] = {
      {R"({"voters":2,"my_choices":[0,255],"multi":true,"options":[{"voters":[")" U1
       R"("],"extra":{},"text":"A"},["B",[]]],"question":"Q"})",
       R"({"question":"Q","options":[{"text":"A","voters":[")" U1
       R"("]},{"text":"B","voters":[]}],"multi":true,"my_choices":[0,255],"voters":2})"},
  };
  expect_golden<Poll>(cases);

  // "voters" is a count in the poll but a list of ids in an option, so each is tried with the
  // other's type. A wrong value is reported with its full path, as in options[0].voters, while a
  // missing key is reported at the record that lacks it, options[0].
  const Refused refused[] = {
      {R"({"question":"Q","options":[],"multi":false,"my_choices":[256],"voters":0})",
       "my_choices[0]: integer out of range for an unsigned 8-bit field"},
      {R"({"question":"Q","options":[],"multi":false,"my_choices":[-1],"voters":0})",
       "my_choices[0]: negative integer for an unsigned field"},
      {R"({"question":"Q","options":[],"multi":false,"my_choices":[],"voters":[]})",
       "voters: expected an integer, found an array"},
      {R"({"question":"Q","options":[{"text":"A","voters":3}],"multi":false,"my_choices":[],"voters":0})",
       "options[0].voters: expected an array, found an integer"},
      {R"({"question":"Q","options":[{"text":"A"}],"multi":false,"my_choices":[],"voters":0})",
       R"(options[0]: missing field "voters" of struct PollOption)"},
      {R"(["Q",[],false,[]])", "invalid length 4, expected struct Poll with 5 elements"},
  };
  expect_refused<Poll>(refused);
}

TEST(LinkPreviewGolden, each_input_is_written_back_in_the_one_form) {
  const Golden cases[] = {
      {R"({"has_image":false,"url":"https://example.org/a","id":")" A1 R"("})",
       R"({"id":")" A1 R"(","url":"https://example.org/a","site_name":null,"title":null,)"
       R"("description":null,"has_image":false,"image_width":null,"image_height":null,"image_preview":null})"},
      // Six values (through has_image) are the shortest array form.
      {R"([")" A1 R"(","u","S","T","D",true])",
       R"({"id":")" A1
       R"(","url":"u","site_name":"S","title":"T","description":"D","has_image":true,)"
       R"("image_width":null,"image_height":null,"image_preview":null})"},
  };
  expect_golden<LinkPreview>(cases);

  // Five values end just before has_image, at position 5, which has no default. Ten values are one
  // too many, and the path gives the zero-based position of the first extra one, 9.
  const Refused refused[] = {
      {R"({"id":")" A1 R"(","url":"u"})", R"(missing field "has_image" of struct LinkPreview)"},
      {R"([")" A1 R"(","u","S","T","D"])",
       "invalid length 5, expected struct LinkPreview with 9 elements"},
      {R"([")" A1 R"(","u",null,null,null,true,1,2,"p","extra"])",
       "[9]: trailing values, expected struct LinkPreview with 9 elements"},
  };
  expect_refused<LinkPreview>(refused);
}

TEST(ThreadSummaryGolden, each_input_is_written_back_in_the_one_form) {
  // "following" has three states: null when not given, which is not the same as false. The array
  // form may stop after five values, leaving last_read_seq as null.
  const Golden cases[] = {
      {R"({"reply_count":0})",
       R"({"reply_count":0,"last_reply_at":null,"last_reply_seq":null,"repliers":[],"following":null,)"
       R"("last_read_seq":null})"},
      {R"([3,"2024-05-01T12:30:00Z",44,[")" U1 R"("],false])",
       R"({"reply_count":3,"last_reply_at":"2024-05-01T12:30:00Z","last_reply_seq":44,"repliers":[")" U1
       R"("],"following":false,"last_read_seq":null})"},
  };
  expect_golden<ThreadSummary>(cases);

  // An empty array and an empty object both lack reply_count, but the array error speaks of length
  // and the object error names the key.
  const Refused refused[] = {
      {R"({"reply_count":-1})", "reply_count: negative integer for an unsigned field"},
      {R"({"reply_count":1,"repliers":null})", "repliers: null where a value is required"},
      {"[]", "invalid length 0, expected struct ThreadSummary with 6 elements"},
      {"{}", R"(missing field "reply_count" of struct ThreadSummary)"},
  };
  expect_refused<ThreadSummary>(refused);
}

}  // namespace
}  // namespace zelto::core
