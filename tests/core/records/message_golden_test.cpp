// Message with its reply preview, forward info and reactions, and the kept timeline of the local
// copy: the exact text each input is written back as (object and array forms, every UUID form,
// the enumeration's object form, no "poll" key without a poll) and the error of each refusal.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/records/message.hpp"
#include "core/store/local_copy.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Golden;
using records_test::Refused;

#define M1 "aaaaaaaa-0000-4000-8000-000000000001"
#define C1 "cccccccc-0000-4000-8000-000000000002"
#define S1 "55555555-0000-4000-8000-000000000003"
#define K1 "77777777-0000-4000-8000-000000000004"
#define R1 "aaaaaaaa-0000-4000-8000-000000000005"

// The seven required keys in declaration order, without the closing brace.
std::string required_keys(std::string_view seq = "42", std::string_view kind = R"("text")") {
  return R"({"id":")" M1 R"(","conversation_id":")" C1 R"(","seq":)" + std::string(seq) +
         R"(,"sender_id":")" S1 R"(","client_msg_id":")" K1 R"(","kind":)" + std::string(kind) +
         R"(,"created_at":"2024-05-01T12:00:00Z")";
}

// Everything between "kind" and "reactions" when nothing is set.
#define UNSET_HEAD \
  R"("body":null,"reply_to_id":null,"reply_to":null,"reply_quote":null,"forwarded_from":null,)"
// Everything after "reactions" (or "poll") when nothing is set.
#define UNSET_TAIL                                                                         \
  R"("pinned_at":null,"pinned_by":null,"mentions":[],"edited_at":null,"deleted_at":null,)" \
  R"("deleted_by":null,"created_at":"2024-05-01T12:00:00Z","editable_until":null,)"        \
  R"("attachment":null,"attachments":[],"links":[],"link_preview":null,)"                  \
  R"("thread_root_id":null,"also_in_chat":false,"thread":null,"sticker":null})"

// The written keys up to "kind", with the comma after it.
std::string written_head(std::string_view seq, std::string_view kind) {
  return R"({"id":")" M1 R"(","conversation_id":")" C1 R"(","seq":)" + std::string(seq) +
         R"(,"rev":0,"sender_id":")" S1 R"(","client_msg_id":")" K1 R"(","kind":")" +
         std::string(kind) + R"(",)";
}

const std::string minimal_written =
    written_head("42", "text") + UNSET_HEAD R"("silent":false,"reactions":[],)" UNSET_TAIL;

TEST(MessageGolden, each_input_is_written_back_in_the_one_form) {
  const Golden cases[] = {
      // The required keys alone, in another order, with the other UUID text forms and an unknown
      // key of any shape: 30 keys in declaration order, no "poll".
      {R"({"created_at":"2024-05-01T12:00:00Z","kind":"text","client_msg_id":"77777777000040008000000000000004",)"
       R"("sender_id":"{55555555-0000-4000-8000-000000000003}","seq":42,)"
       R"("conversation_id":"urn:uuid:CCCCCCCC-0000-4000-8000-000000000002",)"
       R"("id":"AAAAAAAA-0000-4000-8000-000000000001","extra":{"kind":[null,{"x":1}]}})",
       minimal_written},
      // A poll goes between "reactions" and "pinned_at"; a reply preview without a snippet and a
      // forward without a source id write them as null; a negative seq stays as it is.
      {required_keys("-1") +
           R"(,"silent":true,"reactions":[{"emoji":"+","count":2,"user_ids":[")" S1 R"("]}],)"
           R"("poll":{"question":"Q","options":[],"multi":false,"my_choices":[],"voters":0},)"
           R"("reply_to":{"id":")" R1 R"(","seq":41,"sender_id":")" S1
           R"(","kind":"voice","deleted":true},)"
           R"("forwarded_from":{"sender_id":")" S1
           R"(","message_id":null,"sent_at":"2024-04-30T08:00:00Z"}})",
       written_head("-1", "text") +
           R"("body":null,"reply_to_id":null,)"
           R"("reply_to":{"id":")" R1 R"(","seq":41,"sender_id":")" S1
           R"(","kind":"voice","snippet":null,"deleted":true},)"
           R"("reply_quote":null,)"
           R"("forwarded_from":{"sender_id":")" S1
           R"(","message_id":null,"sent_at":"2024-04-30T08:00:00Z"},)"
           R"("silent":true,"reactions":[{"emoji":"+","count":2,"user_ids":[")" S1 R"("]}],)"
           R"("poll":{"question":"Q","options":[],"multi":false,"my_choices":[],"voters":0},)" UNSET_TAIL},
      // Optional values given as null read as none; texts come back as the characters they stand
      // for, control characters escaped.
      {required_keys() +
           R"(,"poll":null,"reply_to":null,"editable_until":null,"body":"caf\u00e9\u0001\"\\/"})",
       written_head("42", "text") +
           R"("body":"café\u0001\"\\/",)"
           R"("reply_to_id":null,"reply_to":null,"reply_quote":null,"forwarded_from":null,)"
           R"("silent":false,"reactions":[],)" UNSET_TAIL},
      // The kind as a one-key object; a nested record in its array form.
      {required_keys("42", R"({"system":null})") + R"(,"reply_to":[")" R1 R"(",41,")" S1
                                                   R"(",{"file":null},"s",false]})",
       written_head("42", "system") +
           R"("body":null,"reply_to_id":null,)"
           R"("reply_to":{"id":")" R1 R"(","seq":41,"sender_id":")" S1
           R"(","kind":"file","snippet":"s","deleted":false},)"
           R"("reply_quote":null,"forwarded_from":null,"silent":false,"reactions":[],)" UNSET_TAIL},
      // The array form: 22 values (through created_at) is the shortest that reads.
      {R"([")" M1 R"(",")" C1 R"(",42,0,")" S1 R"(",")" K1
       R"(","text",null,null,null,null,null,false,[],)"
       R"(null,null,null,[],null,null,null,"2024-05-01T12:00:00Z"])",
       minimal_written},
  };
  expect_golden<Message>(cases);
}

TEST(MessageGolden, refusals_name_the_record_and_the_field) {
  const std::string head = required_keys();
  const Refused cases[] = {
      {R"("text")", "expected struct Message, found a string"},
      {"null", "expected struct Message, found null"},
      // The first missing required key in declaration order is named.
      {R"({"kind":"text","seq":1})", R"(missing field "id" of struct Message)"},
      {head.substr(0, head.find(R"(,"client_msg_id")")) + R"(,"kind":"text","created_at":"t"})",
       R"(missing field "client_msg_id" of struct Message)"},
      {head + R"(,"seq":42})", R"(seq: duplicate field "seq" of struct Message)"},
      {required_keys("1.0") + "}",
       "seq: expected an integer, found a number with a fraction or exponent"},
      {head + R"(,"body":null,"body":"x"})", R"(body: duplicate field "body" of struct Message)"},
      {head + R"(,"reactions":null})", "reactions: null where a value is required"},
      {head + R"(,"silent":null})", "silent: null where a value is required"},
      {head + R"(,"rev":1.0})",
       "rev: expected an integer, found a number with a fraction or exponent"},
      {head + R"(,"rev":1e3})",
       "rev: expected an integer, found a number with a fraction or exponent"},
      {head + R"(,"rev":"7"})", "rev: expected an integer, found a string"},
      {head + R"(,"rev":9223372036854775808})",
       "rev: integer out of range for a signed 64-bit field"},
      {required_keys("42", R"("Text")") + "}",
       R"(kind: unknown variant "Text", expected one of "text", "file", "voice", "system", "encrypted")"},
      {required_keys("42", R"({"text":1})") + "}",
       "kind.text: the key of a value given as an object must hold null"},
      {required_keys("42", R"({"text":null,"file":null})") + "}",
       "kind.file: a value given as an object must have one key"},
      {head + R"(,"mentions":["nope"]})", R"(mentions[0]: not a UUID: "nope")"},
      // A failing part fails the message.
      {head + R"(,"reply_to":{"id":")" R1 R"(","seq":1,"sender_id":")" S1 R"(","kind":"voice"}})",
       R"(reply_to: missing field "deleted" of struct ReplyPreview)"},
      {head + R"(,"reply_to":{"id":")" R1 R"(","seq":1,"sender_id":")" S1
              R"(","kind":"VOICE","deleted":false}})",
       R"(reply_to.kind: unknown variant "VOICE", expected one of "text", "file", "voice", "system", "encrypted")"},
      {head + R"(,"forwarded_from":{"sender_id":")" S1 R"("}})",
       R"(forwarded_from: missing field "sent_at" of struct ForwardInfo)"},
      {head + R"(,"reactions":[{"emoji":"+","user_ids":[]}]})",
       R"(reactions[0]: missing field "count" of struct Reaction)"},
      {head + R"(,"reactions":[["+",1]]})",
       "reactions[0]: invalid length 2, expected struct Reaction with 3 elements"},
      {head + R"(,"attachments":[{}]})",
       R"(attachments[0]: missing field "id" of struct Attachment)"},
      // The array form: a missing required value names its position.
      {R"([")" M1 R"(",")" C1 R"(",42])",
       "invalid length 4, expected struct Message with 31 elements"},
      {R"([")" M1 R"(",")" C1 R"(",42,0,")" S1 R"(",")" K1
       R"(","text",null,null,null,null,null,false,[],)"
       R"(null,null,null,[],null,null,null])",
       "invalid length 21, expected struct Message with 31 elements"},
      {R"([")" M1 R"(",")" C1 R"(",42,0,")" S1 R"(",")" K1
       R"(","text",null,null,null,null,null,false,[],)"
       R"(null,null,null,[],null,null,null,"t",null,null,[],[],null,null,false,null,null,0])",
       "[31]: trailing values, expected struct Message with 31 elements"},
  };
  expect_refused<Message>(cases);
}

TEST(CachedTimelineGolden, kept_timeline_is_written_in_the_one_form) {
  const Golden cases[] = {
      {R"({"has_more_before":true,"messages":[],"conversation_id":")" C1 R"("})",
       R"({"conversation_id":")" C1 R"(","messages":[],"has_more_before":true})"},
      {R"([")" C1 R"(",[)" + required_keys() + R"(}],false])",
       R"({"conversation_id":")" C1 R"(","messages":[)" + minimal_written +
           R"(],"has_more_before":false})"},
  };
  expect_golden<CachedTimeline>(cases);

  const Refused refused[] = {
      {R"({"conversation_id":")" C1 R"(","messages":[]})",
       R"(missing field "has_more_before" of struct CachedTimeline)"},
      {R"([")" C1 R"(",[]])", "invalid length 2, expected struct CachedTimeline with 3 elements"},
      {R"({"conversation_id":")" C1 R"(","messages":null,"has_more_before":true})",
       "messages: null where a value is required"},
      {R"({"conversation_id":")" C1 R"(","messages":[{"id":1}],"has_more_before":true})",
       R"(messages[0].id: expected a string, found an integer)"},
      {"7", "expected struct CachedTimeline, found an integer"},
  };
  expect_refused<CachedTimeline>(refused);
}

}  // namespace
}  // namespace zelto::core
