// The server's event table: each type string gives its own event, in the table's order; types
// outside it give the unknown event; which data fails the frame and which is dropped unread.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/events/server_event.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;

// Holds one table row for each known type string and runs the rows through realtime_decode_frame
// to check which event comes out and how it treats bad data. The first test uses the rows' own
// data, while the next two put unsuitable data in its place and pick their rows by carries_record.
// The last two tests use their own cases, for the two engine notices that read their data
// leniently and for types outside the table. The constants come before the rows because the rows
// are built from them at startup.
const std::string id_text_a = quote(id_a);
const std::string id_text_b = quote(id_b);
// Wraps the call under a "call" key, as call.updated and the three group events expect it.
// call.incoming and call.ended take the call object itself as their data.
const std::string call_data = R"({"call":)" + call_object.text() + "}";

const JsonObject scheduled_object{
    {"id", quote(id_a)},       {"conversation_id", quote(id_b)}, {"client_msg_id", quote(id_c)},
    {"kind", R"("text")"},     {"send_at", time_text},           {"status", R"("pending")"},
    {"created_at", time_text}, {"updated_at", time_text},
};

// One known type string with data that must decode.
struct Row {
  std::string type;
  std::string data;   // the smallest data that reads
  std::size_t index;  // the event's place in `ServerEvent`
  // True when unreadable data must fail the frame. It is false for types that ignore their data,
  // and also for e2e.item and e2e.device.added, which read it but settle for an empty record.
  bool carries_record;
};

// The indexes run from 0 to 33 without a gap, and only 24 appears twice, since e2e.welcome decodes
// to the same event as e2e.item. A new event placed in the middle of ServerEvent shifts the
// indexes of the rows after it.
const Row rows[] = {
    {"hello",
     R"({"user_id":)" + id_text_a + R"(,"session_id":)" + id_text_b +
         R"(,"edit_window_seconds":900})",
     0, true},
    {"message.created", records_test::message_object.text(), 1, true},
    {"message.updated", records_test::message_object.text(), 2, true},
    {"conversation.updated", R"({"conversation_id":)" + id_text_a + "}", 3, true},
    {"conversation.read",
     R"({"conversation_id":)" + id_text_a + R"(,"user_id":)" + id_text_b + R"(,"seq":3})", 4, true},
    {"typing", R"({"conversation_id":)" + id_text_a + R"(,"user_id":)" + id_text_b + "}", 5, true},
    {"presence", R"({"user_id":)" + id_text_a + R"(,"online":true})", 6, true},
    {"attachment.updated", attachment_object.text(), 7, true},
    {"conversation.settings",
     R"({"conversation_id":)" + id_text_a +
         R"(,"settings":{"sound":"default","mention_alerts":true}})",
     8, true},
    {"draft.updated", R"({"conversation_id":)" + id_text_a + R"(,"session_id":)" + id_text_b + "}",
     9, true},
    {"thread.read",
     R"({"conversation_id":)" + id_text_a + R"(,"root_id":)" + id_text_b + R"(,"seq":1})", 10,
     true},
    {"thread.follow",
     R"({"conversation_id":)" + id_text_a + R"(,"root_id":)" + id_text_b + R"(,"following":true})",
     11, true},
    {"policy.updated", R"({"max_offline_seconds":0})", 12, true},
    {"limits.updated", "{}", 13, true},
    {"user.updated", records_test::user_object.text(), 14, true},
    {"username.changed",
     R"({"user_id":)" + id_text_a + R"(,"username":"new","previous_username":"old"})", 15, true},
    {"scheduled.updated", scheduled_object.text(), 16, true},
    {"folders.updated", R"({"version":2})", 17, true},
    {"messages.hidden", R"({"conversation_id":)" + id_text_a + R"(,"message_ids":[]})", 18, true},
    {"conversation.cleared",
     R"({"conversation_id":)" + id_text_a + R"(,"cleared_seq":4,"by_user_id":)" + id_text_b + "}",
     19, true},
    {"stickers.changed", "null", 20, false},
    {"contacts.updated", "null", 21, false},
    {"blocks.updated", "null", 22, false},
    {"space.updated", R"({"space_id":)" + id_text_a + "}", 23, true},
    {"e2e.item", R"({"conversation_id":)" + id_text_a + R"(,"seq":3})", 24, false},
    {"e2e.welcome", "null", 24, false},
    {"e2e.keypackages.low", "null", 25, false},
    {"e2e.device.removed", "null", 26, false},
    {"e2e.device.added", R"({"device_id":)" + id_text_a + "}", 27, false},
    {"call.incoming", call_object.text(), 28, true},
    {"call.updated", call_data, 29, true},
    {"call.ended", call_object.text(), 30, true},
    {"call.group_started", call_data, 31, true},
    {"call.group_updated", call_data, 32, true},
    {"call.group_ended", call_data, 33, true},
};

TEST(ServerEventTable, each_type_gives_its_own_event_in_table_order) {
  // The rows cover 34 places and the unknown event takes the remaining one. Adding an event breaks
  // the build here, which is the reminder to add its row.
  static_assert(std::variant_size_v<ServerEvent> == 35);
  for (const Row& row : rows) {
    auto event = realtime_decode_frame(frame(row.type, row.data));
    ASSERT_TRUE(event.ok()) << row.type << "\n" << event.error().message();
    EXPECT_EQ(event->index(), row.index) << row.type;
    // The name is derived from the decoded event, not from the text received, so a welcome reports
    // itself as "e2e.item".
    EXPECT_EQ(server_event_type(*event), row.type == "e2e.welcome" ? "e2e.item" : row.type);
  }
}

TEST(ServerEventTable, data_that_does_not_read_fails_the_frame_with_the_type_in_the_message) {
  for (const Row& row : rows) {
    if (!row.carries_record) continue;
    // The four texts are null data, no data key, a string and an empty array. An empty object is
    // not among them because limits.updated reads from "{}", though even that type refuses "[]".
    for (const std::string& text : {frame(row.type, "null"), R"({"type":")" + row.type + "\"}",
                                    frame(row.type, R"("text")"), frame(row.type, "[]")}) {
      std::string message = refusal(text);
      EXPECT_TRUE(message.starts_with("realtime " + row.type + ": ")) << text << "\n" << message;
    }
  }
  // In the array envelope too: the type alone means null data.
  EXPECT_TRUE(refusal(R"(["username.changed"])").starts_with("realtime username.changed: "));
}

TEST(ServerEventTable, types_that_carry_nothing_drop_any_data_unread) {
  for (const Row& row : rows) {
    // The two engine notices do not fail on bad data, but they do look at it, so they belong to
    // the test after this one.
    if (row.carries_record || row.type == "e2e.item" || row.type == "e2e.device.added") continue;
    // The data may have any shape, and the array envelope with the type alone works too. It must
    // still be valid JSON, because the envelope is parsed before the type is considered.
    for (const std::string& text :
         {R"({"type":")" + row.type + "\"}", frame(row.type, "null"), frame(row.type, "[1,[2]]"),
          frame(row.type, "-4.5e3"), frame(row.type, R"("x")"),
          frame(row.type, R"({"conversation_id":"not a uuid","seq":"x"})"),
          R"([")" + row.type + "\"]"}) {
      auto event = realtime_decode_frame(text);
      ASSERT_TRUE(event.ok()) << text << "\n" << event.error().message();
      EXPECT_EQ(event->index(), row.index) << text;
    }
  }
  // A welcome always carries the empty item, whatever its data says.
  auto welcome = decoded_as<E2eItemData>(
      frame("e2e.welcome", R"({"conversation_id":)" + id_text_a + R"(,"seq":3})"));
  ASSERT_TRUE(welcome);
  // The data sent here would be a readable item, so an empty result shows that it was ignored and
  // not merely unreadable.
  EXPECT_EQ(*welcome, E2eItemData{});
}

TEST(ServerEventTable, engine_notices_arrive_with_an_empty_record_when_their_data_does_not_read) {
  struct Case {
    std::string data;
    E2eItemData item;
  };
  // One bad field empties the whole record: with seq as "3" in quotes, the valid conversation_id
  // is lost as well. Null or missing fields are different and leave the other one intact, as in
  // the null identifier with seq 3. In the array form one element is enough, but three are too
  // many and give the empty record.
  const Case items[] = {
      {"null", {}},
      {R"("text")", {}},
      {"{}", {}},
      {R"({"conversation_id":)" + id_text_a + R"(,"seq":"3"})", {}},
      {R"({"conversation_id":"{)" + std::string(id_a) + R"(}","seq":-3})", {Uuid::parse(id_a), -3}},
      {R"({"conversation_id":null,"seq":3})", {std::nullopt, 3}},
      {"[" + id_text_a + "]", {Uuid::parse(id_a), std::nullopt}},
      {"[" + id_text_a + ",1,2]", {}},
  };
  for (const Case& c : items) {
    auto item = decoded_as<E2eItemData>(frame("e2e.item", c.data));
    ASSERT_TRUE(item) << c.data;
    EXPECT_EQ(*item, c.item) << c.data;
  }
  // Null, a number, a malformed identifier and a nested array must each still deliver the notice,
  // only without a device.
  for (const std::string& data : {std::string("null"), std::string(R"({"device_id":7})"),
                                  std::string(R"({"device_id":"x"})"), std::string("[[]]")}) {
    auto device = decoded_as<E2eDeviceData>(frame("e2e.device.added", data));
    ASSERT_TRUE(device) << data;
    EXPECT_EQ(device->device_id, std::nullopt) << data;
  }
  // The counterpart to the loop above: readable data, here in array form, does fill in the
  // identifier.
  auto device = decoded_as<E2eDeviceData>(frame("e2e.device.added", "[" + id_text_b + "]"));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->device_id, Uuid::parse(id_b));
}

TEST(ServerEventTable, any_other_type_string_is_kept_exactly_by_the_unknown_event) {
  // Most of these are near misses of known types: other case, added spaces, a trailing dot or
  // letter, a no-break space at the end. They would be mistaken for the real type if the
  // comparison trimmed, folded case or matched prefixes.
  for (const std::string type : {"Hello", " hello", "hello ", "hellox", "hello.", "",
                                 "typing.started", "e2e.", "message.created\u00a0", "HELLO"}) {
    // Data that no record could read: an unknown event does not look at it.
    auto event = decoded_as<UnknownEvent>(frame(type, R"({"user_id":5})"));
    ASSERT_TRUE(event) << type;
    EXPECT_EQ(event->type, type);
    // The data key is left out this time. The unknown event needs none, and its name still has to
    // come back unchanged, even when it is empty.
    auto bare = realtime_decode_frame(R"({"type":)" + quote(type) + "}");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(server_event_type(*bare), type);
  }
  // An escaped type is compared after unescaping.
  auto hello = realtime_decode_frame(R"({"type":"\u0068ello","data":{}})");
  ASSERT_FALSE(hello.ok());
  EXPECT_TRUE(std::string(hello.error().message()).starts_with("realtime hello: "));
}

}  // namespace
}  // namespace zelto::core
