// "limits.updated": a flat object whose upload keys replace the whole set, a left-out key taking
// its built-in value; "scheduled.updated": a scheduled message in either form, with its strict
// kind, lenient status and nested attachments.

#include <gtest/gtest.h>

#include <string>

#include "core/events/server_event.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;

// Decodes small JSON payloads wrapped by frame and checks the LimitsUpdate and ScheduledUpdated
// events that come out. The limits cases build their expectation from upload_limits_default(), so
// they pin which keys replace a value without repeating the built-in numbers. The scheduled cases
// start from one constant object and change a key per case, mostly through scheduled_from. Rows
// given to expect_data_cases pair a data text with whether it must decode.
TEST(LimitsEvent, an_empty_object_gives_the_built_in_upload_limits_and_no_edit_window) {
  auto read = decoded_as<LimitsUpdate>(frame("limits.updated", "{}"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->edit_window_seconds, std::nullopt);
  EXPECT_EQ(read->large_chat_threshold, std::nullopt);
  EXPECT_EQ(read->upload_limits, upload_limits_default());
}

// The expected set starts from the defaults and changes only the five upload keys that are sent,
// so the whole-struct comparison also proves that the others kept their built-in values. The
// unknown key "other" is skipped together with its nested content.
TEST(LimitsEvent, each_key_sent_replaces_only_its_own_value) {
  auto read = decoded_as<LimitsUpdate>(
      frame("limits.updated",
            R"({"max_file_bytes":1048576,"edit_window_seconds":-5,"large_chat_threshold":null,)"
            R"("blocked_extensions":[".EXE","exe"],"max_pending_bytes":18446744073709551615,)"
            R"("max_voice_ms":10,"min_voice_ms":20,"other":{"x":[1]}})"));
  ASSERT_TRUE(read);
  UploadLimits expected = upload_limits_default();
  expected.max_file_bytes = 1'048'576;
  expected.blocked_extensions = {".EXE", "exe"};  // as sent; normalised when applied
  // This is 2^64 - 1, the largest unsigned 64-bit value. Reading it through a signed integer or a
  // double would fail or change it.
  expected.max_pending_bytes = 18'446'744'073'709'551'615u;
  expected.max_voice_ms = 10;  // not compared with the minimum here
  expected.min_voice_ms = 20;
  EXPECT_EQ(read->upload_limits, expected);
  // A negative window is accepted and kept as sent, since decoding checks only that the number
  // fits a signed 64-bit integer.
  EXPECT_EQ(read->edit_window_seconds, -5);
  EXPECT_EQ(read->large_chat_threshold, std::nullopt);

  // A list sent empty stays empty. It must not be taken for a left-out key, which would bring back
  // the built-in list.
  auto empty = decoded_as<LimitsUpdate>(frame("limits.updated", R"({"blocked_extensions":[]})"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->upload_limits.blocked_extensions.empty());
}

TEST(LimitsEvent, upload_keys_fail_on_null_wrong_types_and_out_of_range_values) {
  // Null is accepted for the two optional numbers but refused for upload keys. The refused
  // integers sit one past their range: 9223372036854775808 is 2^63, and 4294967296 is 2^32.
  // 900000.0 is refused although it is whole, because it is written with a fraction.
  expect_data_cases("limits.updated",
                    {
                        {R"({"edit_window_seconds":null})", true},
                        {R"({"large_chat_threshold":250})", true},
                        {R"({"edit_window_seconds":9223372036854775808})", false},
                        {R"({"max_file_bytes":null})", false},
                        {R"({"max_file_bytes":-1})", false},
                        {R"({"min_voice_ms":4294967296})", false},
                        {R"({"min_voice_ms":4294967295})", true},
                        {R"({"max_voice_ms":900000.0})", false},
                        {R"({"max_pending_uploads":"20"})", false},
                        {R"({"blocked_extensions":["exe",1]})", false},
                        {R"({"voice_types":null})", false},
                        {R"({"voice_types":"audio/mp4"})", false},
                        // No array form, not even ten numbers in the table's order.
                        {"[1,2,1,2,[],[],1,2,3,4]", false},
                        {"[]", false},
                    });
}

// Values are raw JSON text, so strings must carry their own quotes; time_text already does. The
// object is const, and each edit yields a changed copy, so cases can't affect one another.
const JsonObject scheduled{
    {"id", quote(id_a)},       {"conversation_id", quote(id_b)}, {"client_msg_id", quote(id_c)},
    {"kind", R"("text")"},     {"send_at", time_text},           {"status", R"("pending")"},
    {"created_at", time_text}, {"updated_at", time_text},
};

// A failed decode comes back as a default-constructed message and is not reported here. Checks
// made through this helper tell a failure apart only when they expect something other than a
// default field value.
ScheduledMessage scheduled_from(const std::string& data) {
  auto event = decoded_as<ScheduledUpdated>(frame("scheduled.updated", data));
  return event ? event->message : ScheduledMessage{};
}

TEST(ScheduledEvent, defaults_and_lenient_status) {
  ScheduledMessage bare = scheduled_from(scheduled.text());
  EXPECT_TRUE(bare.link_preview);
  EXPECT_FALSE(bare.silent);
  EXPECT_FALSE(bare.hold);
  EXPECT_TRUE(bare.attachments.empty());

  EXPECT_FALSE(scheduled_from(scheduled.set("link_preview", "false").text()).link_preview);
  EXPECT_EQ(scheduled_from(scheduled.set("status", R"("failed")").text()).status,
            ScheduledStatus::failed);
  // An unknown status reads as other and the message still decodes, while an unknown kind, as in
  // the "sticker" row below, refuses the whole message.
  EXPECT_EQ(scheduled_from(scheduled.set("status", R"("exploded")").text()).status,
            ScheduledStatus::other);
  // A value of the set may also come as an object with one key whose value is null; it means the
  // same as the plain string.
  EXPECT_EQ(scheduled_from(scheduled.set("status", R"({"sent":null})").text()).status,
            ScheduledStatus::sent);
  EXPECT_EQ(
      scheduled_from(scheduled.set("attachments", "[" + attachment_object.text() + "]").text())
          .attachments.size(),
      1u);

  // Defaulted keys may be left out but not sent as null. A nested attachment without its required
  // status refuses the whole message, and a repeated "kind" is allowed in event data.
  expect_data_cases(
      "scheduled.updated",
      {
          {scheduled.set("link_preview", "null").text(), false},
          {scheduled.set("hold", "null").text(), false},
          {scheduled.set("attachments", "null").text(), false},
          {scheduled.set("attachments", "[" + attachment_object.without("status").text() + "]")
               .text(),
           false},
          {scheduled.set("kind", R"("sticker")").text(), false},
          {scheduled.set("kind", R"({"voice":null})").text(), true},
          {scheduled.set("status", "null").text(), false},
          {scheduled.without("send_at").text(), false},
          {scheduled.repeat("kind", R"("file")").text(), true},
      });
  // Only the prefix naming the event type is pinned; the wording after it is left open.
  std::string message = refusal(frame("scheduled.updated", scheduled.set("kind", R"("x")").text()));
  EXPECT_TRUE(message.starts_with("realtime scheduled.updated: ")) << message;
}

TEST(ScheduledEvent, reads_from_an_array_of_its_eighteen_fields) {
  // The order here is the contract of the array form. The three flags hold the opposite of their
  // defaults (silent and hold true, link_preview false), so a slot that was skipped or left at its
  // default shows up below.
  const std::string fields[] = {quote(id_a), quote(id_b), quote(id_c),   R"("voice")", R"("hi")",
                                "null",      "null",      "[]",          "true",       "false",
                                time_text,   "true",      R"("failed")", R"("e.x")",   "null",
                                time_text,   time_text,   quote(id_a)};
  // Joins the first count fields into a JSON array; count must not go above 18, the size of
  // fields.
  auto array_of = [&](std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text.push_back(',');
      text.append(fields[i]);
    }
    return text + "]";
  };
  ScheduledMessage read = scheduled_from(array_of(18));
  EXPECT_EQ(read.kind, MessageKind::voice);
  EXPECT_EQ(read.body, "hi");
  EXPECT_TRUE(read.silent);
  EXPECT_FALSE(read.link_preview);
  EXPECT_TRUE(read.hold);
  EXPECT_EQ(read.status, ScheduledStatus::failed);
  EXPECT_EQ(read.failure_code, "e.x");
  EXPECT_EQ(read.thread_root_id, Uuid::parse(id_a));

  std::string nineteen = array_of(18);
  // size() - 1 is the position of the closing bracket, so the extra null lands inside the array as
  // its nineteenth value.
  nineteen.insert(nineteen.size() - 1, ",null");
  // Seventeen values drop only thread_root_id, which may be absent, so the array still reads.
  expect_data_cases("scheduled.updated", {
                                             {array_of(17), true},
                                             {array_of(10), false},  // stops before send_at
                                             {nineteen, false},
                                         });
}

}  // namespace
}  // namespace zelto::core
