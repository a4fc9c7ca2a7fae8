// Every type of server event, as a frame the connection reads, and the client events the page
// then receives, with the state the client held before each frame the same every time. The
// neighbouring features are stood in for by the recording ports, so their work shows up in the
// tests beside this.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chat/realtime_apply/sync_fixture.hpp"

namespace zelto::chat::sync_testing {
namespace {

// These three are already quoted JSON, so they can be joined straight into a frame. The table of
// rows is built from them while the program starts, in the order of declaration, so they have to
// stay above it.
const std::string chat1 = quote(chat_id(1));
const std::string bob = quote(bob_id);
const std::string alice = quote(alice_id);
// The same id as in the attachment tests, but no message or row holds it here, so its frame yields
// no event.
const std::string attachment = R"({"id":")" + attachment_id +
                               R"(","kind":"file","filename":"a.pdf","size_bytes":10,)"
                               R"("status":"ready","created_at":"2025-02-01T10:00:00Z"})";
// A pending message that the failure test turns into a failed one. It is const and shared: set()
// hands back a changed object and leaves this one as it is.
const JsonObject scheduled{{"id", quote(call_id)},
                           {"conversation_id", chat1},
                           {"client_msg_id", quote(call_id)},
                           {"kind", R"("text")"},
                           {"send_at", R"("2025-03-01T10:00:00Z")"},
                           {"status", R"("pending")"},
                           {"created_at", R"("2025-02-01T10:00:00Z")"},
                           {"updated_at", R"("2025-02-01T10:00:00Z")"}};
// Group call frames wrap the call under the key call, beside who acted and how many joined, while
// call.incoming and call.ended carry the call object itself as their data.
const std::string group_call = R"({"call":)" + call_object().text() + R"(,"by":)" + bob +
                               R"(,"user_id":)" + bob + R"(,"joined_count":2,"ring":true})";

// The kinds are compared in order and in full, so an empty list asserts that the page hears
// nothing at all.
struct Row {
  std::string name;
  std::string frame;
  std::vector<std::string> kinds;
};

// Several rows come in pairs that differ in one value. Typing by bob gives a typing event, typing
// by alice none, because she is the signed-in user. A read mark by bob gives only read; one by
// alice also changes her row, so conversation comes first. Settings for chat 1 change a held row,
// those for chat 9 find none. The draft carries bob's id as its session, which differs from the
// fixture's session_id, so it counts as written elsewhere. Frames with an empty list must still
// decode, or apply() reports a failure.
const Row rows[] = {
    {"hello changes nothing later on",
     frame("hello",
           R"({"user_id":)" + alice + R"(,"session_id":)" + bob + R"(,"edit_window_seconds":900})"),
     {}},
    {"unknown type", frame("chat.future", R"({"x":1})"), {}},
    {"presence", frame("presence", R"({"user_id":)" + bob + R"(,"online":true})"), {"presence"}},
    {"typing of another",
     frame("typing", R"({"conversation_id":)" + chat1 + R"(,"user_id":)" + bob +
                         R"(,"action":"recording_voice"})"),
     {"typing"}},
    {"typing on my other device",
     frame("typing", R"({"conversation_id":)" + chat1 + R"(,"user_id":)" + alice + "}"),
     {}},
    {"read mark of a member",
     frame("conversation.read",
           R"({"conversation_id":)" + chat1 + R"(,"user_id":)" + bob + R"(,"seq":3})"),
     {"read"}},
    {"my own read mark moves the row",
     frame("conversation.read",
           R"({"conversation_id":)" + chat1 + R"(,"user_id":)" + alice + R"(,"seq":5})"),
     {"conversation", "read"}},
    {"settings of a held chat",
     frame("conversation.settings", R"({"conversation_id":)" + chat1 +
                                        R"(,"settings":{"sound":"bell","mention_alerts":false}})"),
     {"conversation"}},
    {"settings of a chat not held",
     frame("conversation.settings", R"({"conversation_id":)" + quote(chat_id(9)) +
                                        R"(,"settings":{"sound":"bell","mention_alerts":false}})"),
     {}},
    {"draft from another session",
     frame("draft.updated", R"({"conversation_id":)" + chat1 + R"(,"session_id":)" + bob +
                                R"(,"draft":{"text":"hi","updated_at":"2025-02-01T10:00:00Z"}})"),
     {"conversation", "draft_from_elsewhere"}},
    {"thread read",
     frame("thread.read",
           R"({"conversation_id":)" + chat1 + R"(,"root_id":)" + bob + R"(,"seq":4})"),
     {"thread_state"}},
    {"thread follow",
     frame("thread.follow",
           R"({"conversation_id":)" + chat1 + R"(,"root_id":)" + bob + R"(,"following":true})"),
     {"thread_state"}},
    {"scheduled message pending", frame("scheduled.updated", scheduled.text()), {}},
    {"policy",
     frame("policy.updated", R"({"max_offline_seconds":60})"),
     {"policy", "device_policy"}},
    {"limits", frame("limits.updated", "{}"), {"limits"}},
    {"another user changed", frame("user.updated", user_json(bob_id, "bob")), {"user_updated"}},
    {"another's username",
     frame("username.changed",
           R"({"user_id":)" + bob + R"(,"username":"b","previous_username":"bob"})"),
     {"username_changed"}},
    {"space removed before any list",
     frame("space.updated", R"({"space_id":)" + bob + R"(,"removed":true})"),
     {}},
    {"stickers", frame("stickers.changed", "null"), {}},
    {"contacts", frame("contacts.updated", "null"), {}},
    {"blocks", frame("blocks.updated", "null"), {}},
    {"messages hidden",
     frame("messages.hidden", R"({"conversation_id":)" + chat1 + R"(,"message_ids":[]})"),
     {}},
    {"history cleared",
     frame("conversation.cleared",
           R"({"conversation_id":)" + chat1 + R"(,"cleared_seq":4,"by_user_id":)" + bob + "}"),
     {}},
    {"encrypted item", frame("e2e.item", R"({"conversation_id":)" + chat1 + R"(,"seq":3})"), {}},
    {"welcome", frame("e2e.welcome", "null"), {}},
    {"key packages low", frame("e2e.keypackages.low", "null"), {}},
    {"device removed", frame("e2e.device.removed", "null"), {}},
    {"device added without an engine",
     frame("e2e.device.added", R"({"device_id":)" + bob + "}"),
     {}},
    {"attachment nobody shows", frame("attachment.updated", attachment), {}},
    {"incoming call",
     frame("call.incoming", call_object("ringing", false).text()),
     {"call_incoming"}},
    {"call updated",
     frame("call.updated", R"({"call":)" + call_object().text() + R"(,"reason":"connected"})"),
     {"call_updated"}},
    {"call ended", frame("call.ended", call_object("ended", false).text()), {"call_ended"}},
    {"group call started", frame("call.group_started", group_call), {"group_call_started"}},
    {"group call updated", frame("call.group_updated", group_call), {"group_call_updated"}},
    {"group call ended", frame("call.group_ended", group_call), {"group_call_ended"}},
};

class EventTableTest : public SyncTest {
 public:
  // The base set-up has to run first, as it signs the client in and fills in the ids that tell own
  // frames from those of others. The ports then keep engine, file and list work out of the events
  // under test.
  void SetUp() override {
    SyncTest::SetUp();
    ASSERT_TRUE(client->set_ports(recording_ports()).ok());
  }

  void hold_chat_one() {
    // Writes the row of chat 1 anew, undoing what an earlier frame did to it, such as a moved read
    // mark or a draft. Only this row is reset; the same client serves the whole table.
    state([](ChatState& s) {
      auto row = row_of(chat_id(1), core::ConversationKind::dm);
      // Gives the chat five messages, so alice's read mark of 5 in the table reaches the end of
      // it.
      row.last_seq = 5;
      s.list.conversations[row.id] = row;
    });
  }
};

TEST_F(EventTableTest, each_frame_reaches_the_page_as_its_events) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    hold_chat_one();
    // Throws away anything still in the sink, so the comparison below sees only what this frame
    // caused.
    sink->take();
    apply(row.frame);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the frame is
    // printed with it.
    EXPECT_EQ(kinds_of(sink->take()), row.kinds) << row.frame;
  }
}

// The hold flag alone decides. With false the page gets one scheduled_failed event; with true, and
// the same status and failure code, it gets none.
TEST_F(EventTableTest, a_failed_scheduled_message_is_announced_unless_it_is_held) {
  struct Case {
    // Holds the bare JSON word true or false, which goes into the frame without quotes and so is
    // read as a boolean.
    std::string hold;
    std::vector<std::string> kinds;
  };
  for (const Case& c : {Case{"false", {"scheduled_failed"}}, Case{"true", {}}}) {
    // Replaces the pending status and adds failure_code and hold. Each round starts again from the
    // shared base, so nothing carries over from the case before.
    const std::string data = scheduled.set("status", R"("failed")")
                                 .set("failure_code", R"("message.too_long")")
                                 .set("hold", c.hold)
                                 .text();
    apply(frame("scheduled.updated", data));
    const auto events = sink->take();
    EXPECT_EQ(kinds_of(events), c.kinds) << data;
    // Skips the payload checks for the held case, where the list is rightly empty and events[0]
    // would not exist.
    if (!events.empty()) {
      // std::get throws if the event is of another type, so a wrong kind ends the test here rather
      // than being misread.
      const auto& announced = std::get<events::ScheduledFailed>(events[0]);
      EXPECT_EQ(announced.conversation_id, uuid(chat_id(1)));
      // The server's failure code reaches the page unchanged.
      EXPECT_EQ(announced.code, "message.too_long");
    }
  }
}

}  // namespace
}  // namespace zelto::chat::sync_testing
