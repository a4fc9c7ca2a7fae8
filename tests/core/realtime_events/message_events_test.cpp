// The message and attachment events read their records by the server API's rules, except that a
// key repeated in the data counts once, with its last value.

#include <gtest/gtest.h>

#include <string>

#include "core/events/server_event.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;

// Runs message and attachment records through the realtime event decoder and checks which inputs
// are accepted and what they read as. The cases share message_object and attachment_object and
// change one key at a time, nesting the second inside the first to test inner records. Tables
// passed to expect_data_cases give each data text and whether it must decode, while field values
// and refusal texts are checked separately.
const JsonObject& message = records_test::message_object;

TEST(MessageEvent, created_and_updated_read_the_same_whole_message) {
  // The same text goes through both event types and the whole messages are compared, so the field
  // checks made on the created one hold for the updated one too.
  auto created = decoded_as<MessageCreated>(frame("message.created", message.text()));
  auto updated = decoded_as<MessageUpdated>(frame("message.updated", message.text()));
  ASSERT_TRUE(created && updated);
  EXPECT_EQ(created->message, updated->message);
  const Message& m = created->message;
  EXPECT_EQ(m.seq, 7);
  EXPECT_EQ(m.rev, 0);
  EXPECT_EQ(m.body, "hello");
  EXPECT_FALSE(m.silent);
  EXPECT_TRUE(m.reactions.empty());
  // A field left out of an update reads as absent or its default, never as unchanged.
  auto bare = decoded_as<MessageUpdated>(frame("message.updated", message.without("body").text()));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->message.body, std::nullopt);
}

TEST(MessageEvent, required_defaulted_and_optional_fields) {
  // Running one table for both types keeps an update from accepting a message that a create would
  // refuse, or the other way round.
  for (const std::string type : {"message.created", "message.updated"}) {
    // Lists and "silent" may not be null, but "body" may. In the two polls only my_choices
    // differs, so it is 256, one past an unsigned byte, that causes the refusal. A width of
    // 2147483648 is 2^31, one past a signed 32-bit integer, while a duration of -1 passes because
    // the sign is not checked. An unknown key is skipped whatever it holds.
    expect_data_cases(
        type,
        {
            {message.without("client_msg_id").text(), false},
            {message.set("client_msg_id", "null").text(), false},
            {message.without("sender_id").text(), false},
            {message.without("created_at").text(), false},
            {message.set("reactions", "null").text(), false},
            {message.set("mentions", "null").text(), false},
            {message.set("attachments", "null").text(), false},
            {message.set("links", "null").text(), false},
            {message.set("silent", "null").text(), false},
            {message.set("body", "null").text(), true},
            {message.set("rev", "0").text(), true},
            {message.set("kind", R"("sticker")").text(), false},
            {message.set("kind", R"({"text":null})").text(), true},
            {message.set("kind", R"({"text":1})").text(), false},
            {message.set("kind", R"({"text":null,"file":null})").text(), false},
            {message.set("seq", "5.0").text(), false},
            {message.set("seq", R"("5")").text(), false},
            {message.set("a_newer_field", R"({"x":[1,2]})").text(), true},
            {message.set("thread", R"({"reply_count":1,"repliers":null})").text(), false},
            {message.set("thread", R"({"reply_count":1,"following":null})").text(), true},
            {message
                 .set("poll", R"({"question":"q","options":[],"multi":false,"my_choices":[256],)"
                              R"("voters":0})")
                 .text(),
             false},
            {message
                 .set("poll", R"({"question":"q","options":[],"multi":false,"my_choices":[],)"
                              R"("voters":0})")
                 .text(),
             true},
            {message.set("attachment", attachment_object.set("width", "2147483648").text()).text(),
             false},
            {message.set("attachment", attachment_object.set("duration_ms", "-1").text()).text(),
             true},
        });
  }
  std::string missing_seq = refusal(frame("message.updated", message.without("seq").text()));
  EXPECT_TRUE(missing_seq.starts_with("realtime message.updated: ")) << missing_seq;
  // The key is searched for with its quotes, so the letters "seq" inside another word would not
  // satisfy the check.
  EXPECT_NE(missing_seq.find("\"seq\""), std::string::npos) << missing_seq;
}

TEST(MessageEvent, a_key_repeated_in_the_data_reads_as_its_last_value) {
  // The object already holds seq 7, so reading 9 shows that the later value wins. The plain record
  // reader, json::read_document, refuses a repeated key instead, which makes this a rule of the
  // event path alone.
  auto event =
      decoded_as<MessageCreated>(frame("message.created", message.repeat("seq", "9").text()));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->message.seq, 9);
  // Also inside a nested record.
  auto nested = decoded_as<MessageCreated>(frame(
      "message.created",
      message.set("attachment", attachment_object.repeat("filename", R"("b.pdf")").text()).text()));
  ASSERT_TRUE(nested);
  ASSERT_TRUE(nested->message.attachment);
  // The inner attachment follows the same rule, so handling repeats only at the top level of the
  // data would not be enough.
  EXPECT_EQ(nested->message.attachment->filename, "b.pdf");
}

TEST(MessageEvent, a_message_array_must_reach_created_at_and_hold_at_most_31_fields) {
  // The 22 fields up to created_at, in declaration order.
  const std::string head = "[" + quote(id_c) + "," + quote(id_a) + ",7,0," + quote(id_b) + "," +
                           quote(id_a) +
                           R"(,"text",null,null,null,null,null,false,[],null,null,)"
                           R"(null,[],null,null,null,)" +
                           time_text;
  // The first row stops at created_at with 22 values, and the second adds nine to reach the full
  // 31. The third has 32 and is refused for the extra one, even though it is null. The last cuts
  // at the final comma, which drops created_at and leaves 21.
  expect_data_cases("message.created",
                    {
                        {head + "]", true},
                        {head + ",null,null,[],[],null,null,false,null,null]", true},
                        {head + ",null,null,[],[],null,null,false,null,null,null]", false},
                        {head.substr(0, head.rfind(',')) + "]", false},
                    });
}

// An unknown attachment status such as "lost" refuses the event, unlike a scheduled message's
// status, which falls back to other. "encrypted" follows the usual rule for defaulted keys: null
// is refused. The width of 2147483647 is the largest signed 32-bit value and must still read.
TEST(AttachmentEvent, reads_an_attachment_with_its_strict_status) {
  auto event = decoded_as<AttachmentUpdated>(
      frame("attachment.updated", attachment_object.set("status", R"("infected")").text()));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->attachment.status, AttachmentStatus::infected);
  EXPECT_FALSE(event->attachment.encrypted);
  expect_data_cases("attachment.updated",
                    {
                        {attachment_object.set("status", R"("lost")").text(), false},
                        {attachment_object.set("kind", R"("image")").text(), false},
                        {attachment_object.set("encrypted", "null").text(), false},
                        {attachment_object.without("filename").text(), false},
                        {attachment_object.set("width", "2147483647").text(), true},
                    });
}

}  // namespace
}  // namespace zelto::core
