// The call events: who the caller is, when a group call rings here, which updates are about
// this device, and how the current call and the open group calls follow them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/chat/realtime_apply/sync_fixture.hpp"

namespace zelto::chat::sync_testing {
namespace {

// Feeds single server frames to the client with apply() and checks the events for the page
// together with the call state kept in client->calls(). That state carries over from frame to
// frame: a started group call is open until its end arrives, and the current call decides whether
// an update concerns this device. Tests that loop over cases therefore reset the row or the
// current call first. alice_id is the account itself, and bob_id stands for somebody else.
std::string group_data(std::string_view status, const std::string& extra) {
  // The extra text follows the count directly, so it has to be empty or begin with a comma. The
  // count of 3 differs on purpose from the 2 inside the call object, which makes it visible which
  // of the two an event carries.
  return R"({"call":)" + call_object(status).text() + R"(,"joined_count":3)" + extra + "}";
}

class CallEventsTest : public SyncTest {
 public:
  // Makes the test call the current one. Without a device the call is current but the device it
  // runs on is unknown, a case the update rules treat separately.
  void set_current(std::optional<std::string> device) {
    std::optional<Uuid> id;
    if (device) id = uuid(*device);
    client->calls().set_current({uuid(call_id), {}, 0, id});
  }
};

// The name comes from the other user of a held direct chat. A group row has no such user and an
// unlisted chat has no row, so both ring without a name.
TEST_F(CallEventsTest, an_incoming_call_rings_with_the_callers_name_and_reports_ringing) {
  struct Case {
    std::string name;
    core::ConversationKind kind;
    bool row;
    std::optional<std::string> caller;
  };
  sync.put_call(call_id, call_object("ringing", false).text());
  const Case cases[] = {
      {"direct chat with the caller", core::ConversationKind::dm, true, "Bob"},
      {"group chat", core::ConversationKind::group, true, std::nullopt},
      {"chat not in the list", core::ConversationKind::dm, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without rows; otherwise the third case would find the row of the second.
    state([](ChatState& s) { s.list.conversations.clear(); });
    if (c.row) {
      auto row = row_of(chat_id(1), c.kind);
      if (c.kind == core::ConversationKind::dm)
        row.other_user = core::User{uuid(bob_id), "bob", "Bob"};
      hold_row(row);
    }
    // Empties the request record, so that the wait and the count below refer to this case's
    // report.
    server.clear();
    apply(frame("call.incoming", call_object("ringing", false).text()));

    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"call_incoming"});
    const auto& incoming = std::get<events::CallIncoming>(events[0]);
    EXPECT_TRUE(incoming.ring);
    EXPECT_EQ(incoming.caller_name, c.caller);
    EXPECT_NE(incoming.call.json.find(R"("id":")" + call_id + R"(")"), std::string::npos);
    // The report of ringing may still be on its way when apply() returns, so the test waits for it
    // with a limit of ten seconds instead of reading the requests at once.
    ASSERT_TRUE(server.wait_for_requests(1, std::chrono::seconds(10)));
    EXPECT_EQ(server.requests_to("POST", "/v1/calls/" + call_id + "/ringing").size(), 1u);
  }
}

// Compares the JSON as text, which makes the order of the keys and the nulls written out for
// absent values part of the check.
TEST_F(CallEventsTest, the_call_reaches_the_page_in_its_full_form) {
  apply(frame("call.ended", call_object("ended", false).text()));
  const auto events = sink->take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<events::CallEnded>(events[0]).call.json,
            R"({"id":")" + call_id + R"(","conversation_id":")" + chat_id(1) +
                R"(","video":false,"started_by":")" + bob_id +
                R"(","status":"ended","result":null,"end_reason":null,"ended_by":null,)"
                R"("message_id":null,"created_at":"2025-02-01T10:00:00Z","answered_at":null,)"
                R"("ended_at":null,"duration_seconds":null,"participants":[],"group":false,)"
                R"("max_participants":0,"joined_count":2})");
}

// Goes through the four combinations of starter and ring flag. Only Bob's call with the flag set
// rings; my own call stays quiet even when the frame asks for ringing.
TEST_F(CallEventsTest, a_group_call_rings_only_when_someone_else_started_it_and_asked_to) {
  struct Case {
    std::string by;
    bool ring;
    bool by_me;
    bool rings;
  };
  auto row = row_of(chat_id(1));
  row.title = "Ops";
  hold_row(row);
  state([](ChatState& s) {
    // The starter's name is looked up in the members of the held details and the title in the row.
    // Both have to be in place, as the frame carries only ids.
    auto& members = s.list.details[uuid(chat_id(1))].members;
    members.resize(2);
    members[0].user = core::User{uuid(alice_id), "alice", "Alice"};
    members[1].user = core::User{uuid(bob_id), "bob", "Bob"};
  });
  for (const Case& c : {Case{alice_id, true, true, false}, Case{alice_id, false, true, false},
                        Case{bob_id, true, false, true}, Case{bob_id, false, false, false}}) {
    SCOPED_TRACE(c.by + (c.ring ? " ring" : " quiet"));
    apply(frame("call.group_started",
                group_data("active", R"(,"by":)" + quote(c.by) + R"(,"ring":)" +
                                         (c.ring ? "true" : "false") + R"(,"device_id":)" +
                                         quote(device_there))));
    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"group_call_started"});
    const auto& started = std::get<events::GroupCallStarted>(events[0]);
    EXPECT_EQ(started.ring, c.rings);
    EXPECT_EQ(started.by_me, c.by_me);
    EXPECT_EQ(started.started_by, uuid(c.by));
    EXPECT_EQ(started.device_id, uuid(device_there));
    // The 3 beside the call in the frame is used, not the 2 inside the call object.
    EXPECT_EQ(started.joined_count, 3u);
    EXPECT_EQ(started.starter_name, c.by == alice_id ? "Alice" : "Bob");
    EXPECT_EQ(started.chat_title, "Ops");
  }
  // The same call started four times is simply open, whoever started it and whether or not it
  // rang.
  EXPECT_TRUE(client->calls().is_open_group_call(uuid(call_id)));
}

// An update is about me when it names my user, and about this device when there is also a current
// call and the devices do not contradict each other. A device missing on either side counts as
// agreement. Only leaving or removal on this device ends the current call; being muted does not.
TEST_F(CallEventsTest, a_group_update_is_about_this_device_only_when_the_devices_agree) {
  struct Case {
    std::string name;
    bool current;
    std::optional<std::string> current_device;
    std::string user;
    // Placed at the end of the frame's data, so it starts with a comma.
    std::string extra;  // reason and device of the update
    bool about_me;
    bool this_device;
    bool keeps_current;
  };
  const std::string left = R"(,"reason":"left")";
  const Case cases[] = {
      {"left on my other device", true, device_here, alice_id,
       left + R"(,"device_id":)" + quote(device_there), true, false, true},
      {"left, no device named", true, device_here, alice_id, left, true, true, false},
      {"removed on this device", true, device_here, alice_id,
       R"(,"reason":"removed","device_id":)" + quote(device_here), true, true, false},
      {"muted here", true, std::nullopt, alice_id,
       R"(,"reason":"muted","device_id":)" + quote(device_here), true, true, true},
      {"someone else left", true, device_here, bob_id, left, false, false, true},
      {"about me without a current call", false, std::nullopt, alice_id, left, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, since several cases keep their call. The last case
    // relies on it to run without a current call.
    client->calls().forget_current(uuid(call_id));
    if (c.current) set_current(c.current_device);

    apply(
        frame("call.group_updated",
              group_data("active", R"(,"user_id":)" + quote(c.user) + R"(,"by":)" + quote(bob_id) +
                                       R"(,"sources":["camera","x"])" + c.extra)));

    const auto events = sink->take();
    ASSERT_EQ(kinds_of(events), std::vector<std::string>{"group_call_updated"});
    const auto& updated = std::get<events::GroupCallUpdated>(events[0]);
    EXPECT_EQ(updated.about_me, c.about_me);
    EXPECT_EQ(updated.this_device, c.this_device);
    // The frame lists camera and x; the source that is not known is dropped and the rest of the
    // update is still used.
    EXPECT_EQ(updated.sources, std::vector<CallSource>{CallSource::camera});
    EXPECT_EQ(updated.by, uuid(bob_id));
    // In the last case this is false because there was no current call to begin with, not because
    // the update ended one.
    EXPECT_EQ(client->calls().current().has_value(), c.keeps_current);
  }
}

TEST_F(CallEventsTest, only_the_end_of_the_current_call_forgets_it) {
  const std::string other_call = R"({"id":"ca110000-0000-4000-8000-000000000009",)";
  std::string other = call_object("ended", false).text();
  // Swaps the first field for another id. It cuts up to and including the first comma, so it
  // relies on the id being the first key of the call object, and the replacement brings its own
  // comma.
  other.replace(0, other.find(',') + 1, other_call);

  set_current(device_here);
  apply(frame("call.ended", other));
  // An ended call must match by id before the current one is forgotten.
  EXPECT_TRUE(client->calls().current()) << "another call ended";
  apply(frame("call.ended", call_object("ended", false).text()));
  EXPECT_FALSE(client->calls().current());

  set_current(device_here);
  // Opens the group call first, so that the check after the end shows a change and not just a call
  // that was never open.
  apply(frame("call.group_started", group_data("active", "")));
  apply(frame("call.group_ended", group_data("ended", "")));
  EXPECT_FALSE(client->calls().current());
  EXPECT_FALSE(client->calls().is_open_group_call(uuid(call_id))) << "an ended call is not open";
  // The end of the other call is in the list as well: the page is told about it although the
  // current call stayed.
  EXPECT_EQ(kinds_of(sink->take()),
            (std::vector<std::string>{"call_ended", "call_ended", "group_call_started",
                                      "group_call_ended"}));
}

TEST_F(CallEventsTest, a_call_update_passes_its_reason_on_as_given) {
  apply(frame("call.updated", R"({"call":)" + call_object().text() +
                                  R"(,"reason":"answered","device_id":)" + quote(device_here) +
                                  "}"));
  const auto events = sink->take();
  ASSERT_EQ(events.size(), 1u);
  const auto& updated = std::get<events::CallUpdated>(events[0]);
  // The reason stays plain text here, whereas the reason of a group update is turned into a
  // GroupCallReason.
  EXPECT_EQ(updated.reason, "answered");
  EXPECT_EQ(updated.device_id, uuid(device_here));
}

}  // namespace
}  // namespace zelto::chat::sync_testing
