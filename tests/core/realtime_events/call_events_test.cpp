// The call events: a call with its participants, the call update, and the three group-call
// events with the part of their data each keeps, including the source names turned to sources.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/server_event.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;

// Builds event frames as JSON text, from a shared call object with single fields replaced or
// removed, and decodes them. Tests either decode one frame and check the fields that come out, or
// run a table of data texts that only says which are accepted. The group events share one data
// shape, of which each event keeps a part, so they are fed the same payloads. Source names are
// also mapped directly, without a frame.
const std::string participant = R"({"user_id":)" + quote(id_c) + R"(,"state":"joined"})";

// Adds the required call to whatever fields a test gives; without an argument the call is all
// there is. The set() on a const object leaves extra itself unchanged.
std::string group_data(const JsonObject& extra = {}) {
  return extra.set("call", call_object.text()).text();
}

TEST(CallEvent, a_call_reads_its_required_fields_and_participants) {
  // Status comes in its object form, {"active":null}, which must read the same as the plain word.
  // The unknown result "vanished" becomes `other`, and a negative duration is kept as it is.
  auto incoming = decoded_as<CallIncoming>(
      frame("call.incoming", call_object.set("participants", "[" + participant + "]")
                                 .set("status", R"({"active":null})")
                                 .set("result", R"("vanished")")
                                 .set("duration_seconds", "-4")
                                 .text()));
  ASSERT_TRUE(incoming);
  const CallInfo& call = incoming->call;
  EXPECT_EQ(call.id, *Uuid::parse(id_a));
  EXPECT_EQ(call.status, CallStatus::active);
  EXPECT_EQ(call.result, CallResult::other);
  EXPECT_EQ(call.duration_seconds, -4);
  EXPECT_FALSE(call.group);
  EXPECT_EQ(call.max_participants, 0u);
  ASSERT_EQ(call.participants.size(), 1u);
  EXPECT_EQ(call.participants[0].state, ParticipantState::joined);

  // Both events hold the same call and must refuse the same data. Unknown words are treated
  // differently by field: a result falls back to `other`, but a status such as "paused" or a
  // participant state such as "waving" fails the event. The object form of a status needs exactly
  // one key with null as its value. Null is fine for the result, but not for participants, group
  // or max_participants. Unknown keys are passed over.
  for (const std::string type : {"call.incoming", "call.ended"}) {
    expect_data_cases(
        type,
        {
            {call_object.text(), true},
            {call_object.without("participants").text(), false},
            {call_object.set("participants", "null").text(), false},
            {call_object.set("participants", R"([{"user_id":")" + std::string(id_c) + R"("}])")
                 .text(),
             false},
            {call_object
                 .set("participants",
                      R"([{"user_id":")" + std::string(id_c) + R"(","state":"waving"}])")
                 .text(),
             false},
            {call_object.set("status", R"("paused")").text(), false},
            {call_object.set("status", R"({"active":1})").text(), false},
            {call_object.set("status", R"({"active":null,"ended":null})").text(), false},
            {call_object.set("result", "null").text(), true},
            {call_object.set("group", "null").text(), false},
            {call_object.set("max_participants", "null").text(), false},
            {call_object.set("joined_count", "-1").text(), false},
            {call_object.without("video").text(), false},
            {call_object.set("started_by", R"("me")").text(), false},
            {call_object.set("unknown", R"({"nested":[1,{}]})").text(), true},
        });
  }
}

TEST(CallEvent, call_update_keeps_the_reason_as_text) {
  auto bare = decoded_as<CallUpdatedData>(frame("call.updated", group_data()));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->reason, std::nullopt);
  EXPECT_EQ(bare->device_id, std::nullopt);
  auto ended = decoded_as<CallUpdatedData>(frame(
      "call.updated", group_data({{"reason", R"("ring_ended")"}, {"device_id", quote(id_b)}})));
  ASSERT_TRUE(ended);
  // The reason stays a plain string here, while the group update turns the same word into a
  // GroupCallReason.
  EXPECT_EQ(ended->reason, "ring_ended");
  EXPECT_EQ(ended->device_id, Uuid::parse(id_b));

  // The data may also be an array of the fields in order. It may stop after the call, leaving the
  // rest absent, but it may not be empty, and four elements are refused.
  auto positional =
      decoded_as<CallUpdatedData>(frame("call.updated", "[" + call_object.text() + "]"));
  ASSERT_TRUE(positional);
  EXPECT_EQ(positional->reason, std::nullopt);
  expect_data_cases("call.updated", {
                                        {"[]", false},
                                        {"[" + call_object.text() + ",null,null,null]", false},
                                        {R"({"reason":"x"})", false},
                                        {R"({"call":null})", false},
                                    });
  // The message must open with the event type, which tells from the text alone which event was
  // refused.
  EXPECT_TRUE(refusal(frame("call.updated", "{}")).starts_with("realtime call.updated: "));
}

TEST(CallEvent, group_call_data_is_read_whole_for_each_of_the_three_events) {
  // The data is checked in full before an event takes its part. A malformed "by" therefore fails
  // call.group_ended too, although that event keeps only the call and the count. The count is a
  // 32-bit unsigned integer: 4294967295 passes, 4294967296 and 2.0 do not. Null means absent for
  // reason and by, but is refused for ring and sources.
  for (const std::string type : {"call.group_started", "call.group_updated", "call.group_ended"}) {
    expect_data_cases(type, {
                                {group_data(), true},
                                {group_data({{"ring", "null"}}), false},
                                {group_data({{"joined_count", "-1"}}), false},
                                {group_data({{"joined_count", "4294967296"}}), false},
                                {group_data({{"joined_count", "2.0"}}), false},
                                {group_data({{"joined_count", "4294967295"}}), true},
                                {group_data({{"sources", "null"}}), false},
                                {group_data({{"sources", R"(["camera",1])"}}), false},
                                {group_data({{"sources", "[]"}}), true},
                                {group_data({{"reason", "null"}, {"by", "null"}}), true},
                                {group_data({{"reason", "7"}}), false},
                                {group_data({{"by", R"("x")"}}), false},
                                {R"({"ring":true})", false},
                            });
  }
}

TEST(CallEvent, each_group_event_keeps_its_own_part_of_the_data) {
  // One payload with all the optional fields goes to all three events, so each check also shows
  // what the event leaves out.
  const JsonObject extra{{"ring", "true"},
                         {"joined_count", "3"},
                         {"reason", R"("muted")"},
                         {"user_id", quote(id_a)},
                         {"device_id", quote(id_b)},
                         {"by", quote(id_c)},
                         {"sources", R"(["camera","speaker","camera"])"}};
  auto started = decoded_as<GroupCallStarted>(frame("call.group_started", group_data(extra)));
  ASSERT_TRUE(started);
  EXPECT_EQ(started->joined_count, 3u);
  EXPECT_TRUE(started->ring);
  EXPECT_EQ(started->user_id, Uuid::parse(id_a));
  EXPECT_EQ(started->device_id, Uuid::parse(id_b));

  auto updated = decoded_as<GroupCallUpdated>(frame("call.group_updated", group_data(extra)));
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->reason, GroupCallReason::muted);
  EXPECT_EQ(updated->by, Uuid::parse(id_c));
  // "speaker" is no known source and is dropped, while both cameras stay.
  EXPECT_EQ(updated->sources, (std::vector<CallSource>{CallSource::camera, CallSource::camera}));

  auto ended = decoded_as<GroupCallEnded>(frame("call.group_ended", group_data(extra)));
  ASSERT_TRUE(ended);
  // Comparing whole values shows that nothing but the call and the count was kept. The expected
  // call comes from the first event, decoded from the same payload.
  EXPECT_EQ(*ended, (GroupCallEnded{started->call, 3}));
}

TEST(CallEvent, group_update_reason_is_other_when_none_or_unknown) {
  struct Case {
    std::optional<std::string> reason;
    GroupCallReason expected;
  };
  // Absent, null and unknown reasons all become `other`, so none of them fails the event.
  // {"left":null} is the object form of the plain word "left".
  const Case cases[] = {
      {std::nullopt, GroupCallReason::other},      {"null", GroupCallReason::other},
      {R"("joined")", GroupCallReason::joined},    {R"("ring_ended")", GroupCallReason::ring_ended},
      {R"("removed")", GroupCallReason::removed},  {R"("teleported")", GroupCallReason::other},
      {R"({"left":null})", GroupCallReason::left},
  };
  for (const Case& c : cases) {
    // With no value, edit() leaves the key out, which is a different input from the text "null" in
    // the second row.
    JsonObject data = JsonObject{}.edit("reason", c.reason);
    auto updated = decoded_as<GroupCallUpdated>(frame("call.group_updated", group_data(data)));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->reason, c.expected) << c.reason.value_or("(absent)");
  }
}

TEST(CallEvent, source_names_map_in_order_with_repeats_and_drop_unknown_ones) {
  struct Case {
    std::vector<std::string> names;
    std::vector<CallSource> sources;
  };
  // Names must match exactly: "Camera" fails on its capital and "screen share" on its space. In
  // the third row "video" is dropped and the others keep their order, so the result may be shorter
  // than the input but is never reordered or freed of repeats.
  const Case cases[] = {
      {{}, {}},
      {{"speaker", "Camera", "screen share"}, {}},
      {{"camera", "video", "camera", "screen_share"},
       {CallSource::camera, CallSource::camera, CallSource::screen_share}},
      {{"microphone", "microphone"}, {CallSource::microphone, CallSource::microphone}},
  };
  for (const Case& c : cases) EXPECT_EQ(call_sources_from_names(c.names), c.sources);
}

}  // namespace
}  // namespace zelto::core
