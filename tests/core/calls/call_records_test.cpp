// The call records as the server sends them and the page receives them: what each reader takes
// and refuses, the page form of a call read back unchanged, and the media keys' page form with
// the memory of the keys wiped once a view is written.

#include "core/records/call_records.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/json/json_writer.hpp"
#include "core/records/call_keys.hpp"

namespace zelto::core {
namespace {

// The id from call_text in lower case, the form in which the page text must show it.
constexpr const char* call_id = "00000000-0000-0000-0000-0000000000a1";

// A call with `extra` members added after the required ones, `required` replacing them when set.
std::string call_text(const std::string& extra = "", const std::string* required = nullptr) {
  // `extra` is appended straight after the last field, so it has to bring its own leading comma.
  // `required` is read only during this call, which lets callers pass the address of a local
  // string.
  std::string fields = required
                           ? *required
                           : R"("id":"00000000-0000-0000-0000-0000000000a1",)"
                             R"("conversation_id":"00000000-0000-0000-0000-0000000000a2",)"
                             R"("video":true,"started_by":"00000000-0000-0000-0000-0000000000b1",)"
                             R"("status":"active","created_at":"2024-05-01T10:00:00Z",)"
                             R"("participants":[])";
  return "{" + fields + extra + "}";
}

const std::string participant =
    R"({"user_id":"00000000-0000-0000-0000-0000000000c1","state":"joined"})";
// The call with this participants array in place of the empty one.
std::string with_participants(const std::string& list) {
  // The first "[]" in the text is the empty participants array, as no earlier value has brackets;
  // the 2 is the length of that pair. The caller supplies the brackets of the new array.
  std::string text = call_text();
  return text.replace(text.find("[]"), 2, list);
}

// Has all five keys that a join needs. Cases below drop one, make it null or give it a fraction to
// see the record refused.
const std::string join_text =
    R"({"url":"wss://media/x","token":"tok","identity":"u:d","expires_at":"t","epoch":3})";

struct ReadCase {
  const char* name;
  // The readers return results of different types, so each case wraps its call and reduces it to
  // success or failure.
  std::function<bool()> reads;  // true when the read succeeds
  bool expected;
};

bool call_reads(const std::string& text) { return call_read(text).ok(); }

TEST(CallRecords, each_reader_takes_or_refuses_the_whole_record) {
  const std::string no_required = R"("id":"00000000-0000-0000-0000-0000000000a1")";
  // Captured by reference in a case below, which works because it lives until the loop over the
  // cases has ended.
  const std::vector<ReadCase> cases = {
      {"a call with the required keys", [] { return call_reads(call_text()); }, true},
      {"a call without participants",
       [&] {
         // The local string outlives the call that reads it, since call_text copies the fields
         // before the lambda returns.
         const std::string fields =
             R"("id":"00000000-0000-0000-0000-0000000000a1",)"
             R"("conversation_id":"00000000-0000-0000-0000-0000000000a2","video":true,)"
             R"("started_by":"00000000-0000-0000-0000-0000000000b1","status":"active",)"
             R"("created_at":"x")";
         return call_reads(call_text("", &fields));
       },
       false},
      {"only an id", [&] { return call_reads(call_text("", &no_required)); }, false},
      {"an unknown key is skipped", [] { return call_reads(call_text(R"(,"new":{"a":[1]})")); },
       true},
      {"a key given twice", [] { return call_reads(call_text(R"(,"video":false)")); }, false},
      {"status with a capital", [] { return call_reads(call_text(R"(,"status":"Active")")); },
       false},
      {"an unknown result reads", [] { return call_reads(call_text(R"(,"result":"vanished")")); },
       true},
      {"null result and ended_by read",
       [] { return call_reads(call_text(R"(,"result":null,"ended_by":null)")); }, true},
      {"a null group", [] { return call_reads(call_text(R"(,"group":null)")); }, false},
      {"a null joined_count", [] { return call_reads(call_text(R"(,"joined_count":null)")); },
       false},
      {"a fraction of seconds", [] { return call_reads(call_text(R"(,"duration_seconds":12.5)")); },
       false},
      {"negative seconds", [] { return call_reads(call_text(R"(,"duration_seconds":-3)")); }, true},
      {"an exponent", [] { return call_reads(call_text(R"(,"duration_seconds":1e2)")); }, false},
      {"max_participants -1", [] { return call_reads(call_text(R"(,"max_participants":-1)")); },
       false},
      {"max_participants 2^32",
       [] { return call_reads(call_text(R"(,"max_participants":4294967296)")); }, false},
      {"max_participants 2^32-1",
       [] { return call_reads(call_text(R"(,"max_participants":4294967295)")); }, true},
      {"a bad uuid", [] { return call_reads(call_text(R"(,"ended_by":"not-a-uuid")")); }, false},
      {"a null video", [] { return call_reads(call_text(R"(,"video":null)")); }, false},
      {"an array in place of a call", [] { return call_reads("[]"); }, false},
      {"a good participant", [] { return call_reads(with_participants("[" + participant + "]")); },
       true},
      {"a participant of an unknown state",
       [] {
         // One participant that cannot be read makes the call fail as a unit; it is not dropped
         // from the list.
         return call_reads(with_participants(
             R"([{"user_id":"00000000-0000-0000-0000-0000000000c1","state":"away"}])"));
       },
       false},
      {"a participant without its state",
       [] {
         return call_reads(
             with_participants(R"([{"user_id":"00000000-0000-0000-0000-0000000000c1"}])"));
       },
       false},
      {"text after the call", [] { return call_reads(call_text() + " x"); }, false},
      {"a join", [] { return call_join_read(join_text).ok(); }, true},
      {"a join without its epoch",
       [] {
         // An absent epoch is an error and does not default to 0, unlike the absent counts of a
         // call.
         return call_join_read(R"({"url":"u","token":"t","identity":"i","expires_at":"e"})").ok();
       },
       false},
      {"a join with a null token",
       [] {
         return call_join_read(
                    R"({"url":"u","token":null,"identity":"i","expires_at":"e","epoch":1})")
             .ok();
       },
       false},
      {"a join with a fractional epoch",
       [] {
         // The epoch has to be a whole number; 1.5 is neither rounded nor cut.
         return call_join_read(
                    R"({"url":"u","token":"t","identity":"i","expires_at":"e","epoch":1.5})")
             .ok();
       },
       false},
      {"a joined call",
       [] {
         // Nests two complete records, so a success here needs the outer reader and both inner
         // ones to agree.
         return call_joined_read(R"({"call":)" + call_text() + R"(,"join":)" + join_text + "}")
             .ok();
       },
       true},
      {"a joined call without its join",
       [] { return call_joined_read(R"({"call":)" + call_text() + "}").ok(); }, false},
      {"a joined call with a null join",
       [] { return call_joined_read(R"({"call":)" + call_text() + R"(,"join":null})").ok(); },
       false},
      {"a joined call whose call fails",
       [] {
         // A failure in the inner call carries outwards: the good join beside it does not rescue
         // the record.
         return call_joined_read(R"({"call":)" + call_text(R"(,"status":"gone")") + R"(,"join":)" +
                                 join_text + "}")
             .ok();
       },
       false},
      {"a live call", [] { return live_read(R"({"call":)" + call_text() + "}").ok(); }, true},
      {"no live call, absent", [] { return live_read("{}").ok(); }, true},
      {"no live call, null", [] { return live_read(R"({"call":null})").ok(); }, true},
      {"a live call given twice", [] { return live_read(R"({"call":null,"call":null})").ok(); },
       false},
      {"a live call that fails",
       [] { return live_read(R"({"call":)" + call_text(R"(,"group":null)") + "}").ok(); }, false},
  };
  // The trace puts the case's name into the failure message, which would otherwise show only two
  // booleans.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.reads(), c.expected);
  }
}

// The table above only tells success from failure; here the values are checked, so that a record
// which reads also holds what callers expect.
TEST(CallRecords, absent_values_take_their_defaults_and_none_is_none) {
  auto call = call_read(call_text(R"(,"result":"vanished","ended_by":null)"));
  ASSERT_TRUE(call.ok()) << call.error().message;
  EXPECT_FALSE(call->group);
  EXPECT_EQ(call->max_participants, 0u);
  EXPECT_EQ(call->joined_count, 0u);
  // A result word the reader does not know becomes `other` instead of failing the call, so a new
  // word from the server does not make the record unreadable.
  EXPECT_EQ(call->result, CallResult::other);
  // ended_by was given as null, which counts as no value.
  EXPECT_FALSE(call->ended_by.has_value());
  // An empty object and an explicit null both mean that there is no live call, and both leave the
  // optional empty.
  EXPECT_FALSE(live_read("{}")->call.has_value());
  EXPECT_FALSE(live_read(R"({"call":null})")->call.has_value());

  auto join = call_join_read(join_text);
  ASSERT_TRUE(join.ok());
  EXPECT_EQ(join->epoch, 3);
  // The token is copied through data() and size(), so the comparison needs nothing else from its
  // type and would notice extra bytes.
  EXPECT_EQ(std::string(join->token.data(), join->token.size()), "tok");
}

TEST(CallRecords, the_page_form_of_a_call_reads_back_to_the_same_call) {
  std::string text =
      call_text(R"(,"result":"busy","end_reason":"hung \"up\"","duration_seconds":-3,"group":true,)"
                R"("max_participants":8,"joined_count":2)");
  // Fills the list by hand instead of through with_participants, which starts from the plain call
  // and would lose the extra members added above.
  text.replace(text.find("[]"), 2, "[" + participant + "]");
  // Upper-case ids come back lower-case; the page form writes every key.
  text.replace(text.find("0000000000a1"), 12, "0000000000A1");
  // The text now has an upper-case letter in the call's own id, a quoted phrase with escapes, a
  // negative duration and one participant, so the round trip covers more than plain values.
  auto call = call_read(text);
  ASSERT_TRUE(call.ok()) << call.error().message;
  const std::string page = json::to_json(*call);
  // The brace before the key also fixes that the id is the first member written. It is compared
  // with the lower-case call_id although the text read held 0000000000A1.
  EXPECT_NE(page.find(std::string(R"({"id":")") + call_id + "\""), std::string::npos) << page;
  // The input has no message_id, so the writer spells the missing value out as null, and the
  // second read must accept that null.
  EXPECT_NE(page.find(R"("message_id":null)"), std::string::npos);
  EXPECT_NE(page.find(R"("end_reason":"hung \"up\"")"), std::string::npos);
  auto back = call_read(page);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*back, *call);
  // Equal records could still hide an unstable writer; comparing the text as well shows that a
  // second pass changes nothing.
  EXPECT_EQ(json::to_json(*back), page);
}

TEST(CallKeysPageForm, keys_are_written_as_padded_base64_in_order) {
  // With no keys the array is still written, as "[]", which lets the entire text be compared.
  CallKeys none{*Uuid::parse(call_id), 17, 1, {}};
  EXPECT_EQ(json::to_json(none),
            std::string(R"({"call_id":")") + call_id + R"(","epoch":17,"key_index":1,"keys":[]})");

  CallKeys one{*Uuid::parse(call_id), 0, 0, {CallKeyEntry{"u:d", {}}}};
  // A key of 32 bytes is ten groups of three with two bytes over. The groups give 40 characters
  // and the rest three more and one "=", so the text has 44 characters with the padding at index
  // 43.
  one.keys[0].key.assign(32, 0xfb);
  const std::string text = json::to_json(one);
  // The 7 is the length of the searched text, so start falls on the first character of the key.
  // Neither "key_index" nor "keys" matches, because the search includes the closing quote right
  // after "key".
  const auto start = text.find(R"("key":")") + 7;
  const std::string key = text.substr(start, text.find('"', start) - start);
  EXPECT_EQ(key.size(), 44u);
  EXPECT_EQ(key.find('='), 43u);
  EXPECT_NE(text.find(R"({"identity":"u:d","key":")"), std::string::npos);
}

// The view is not const: writing it uses up its secrets. The text must hold the token and the keys
// while the view's own memory ends up zeroed.
TEST(CallKeysPageForm, writing_a_view_leaves_zeros_where_its_keys_were) {
  CallView view;
  view.call = *call_read(call_text());
  view.url = "wss://media/x";
  view.token.assign("room-token");
  view.identity = "u:d";
  view.keys = CallKeys{*Uuid::parse(call_id), 2, 2, {}};
  for (int i = 0; i < 2; ++i) {
    view.keys.keys.push_back(CallKeyEntry{"u:" + std::to_string(i), {}});
    // The keys differ, 0xa0 in the first and 0xa1 in the second, so the text check below can only
    // be met by the first one.
    view.keys.keys.back().key.assign(32, static_cast<std::uint8_t>(0xa0 + i));
  }
  // The addresses are taken after the last push_back, because a growing vector may move its
  // entries.
  std::vector<const std::uint8_t*> memory;
  for (const CallKeyEntry& entry : view.keys.keys) memory.push_back(entry.key.data());

  json::Writer writer;
  call_view_write(writer, view);
  const std::string text = writer.take();
  EXPECT_EQ(text.find(R"({"call":{"id":")"), 0u) << text;
  EXPECT_NE(text.find(R"(,"url":"wss://media/x","token":"room-token","identity":"u:d","keys":{)"),
            std::string::npos)
      << text;
  // Three bytes of 0xa0 split into the six-bit values 40, 10, 2 and 32, which base64 writes as
  // "oKCg"; the 32-byte key repeats that group, and two repeats are enough to recognise it.
  EXPECT_NE(text.find("oKCgoKCg"), std::string::npos);  // the first key, 0xa0 bytes
  for (std::size_t i = 0; i < memory.size(); ++i) {
    // The key must still own the same buffer before the old pointer is read. Had it been freed or
    // replaced, the read below would be invalid, so this check stops the test instead of letting
    // it go on.
    ASSERT_EQ(view.keys.keys[i].key.data(), memory[i]);
    for (std::size_t b = 0; b < 32; ++b) EXPECT_EQ(memory[i][b], 0) << "key " << i << " byte " << b;
  }
  // The token counts as a secret like the keys, and its characters must be zero as well.
  for (char c : view.token) EXPECT_EQ(c, '\0');
}

}  // namespace
}  // namespace zelto::core
