// The call window's rules over a recording shell: the payload's written form, the opening with
// and without a window, the modes' sizes and places in logical pixels, and the window events.

#include "desktop/call/callwin.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_reader.hpp"
#include "desktop/call/call_window_payload.hpp"
#include "desktop/call/call_window_state.hpp"
#include "desktop/call_window/fake_call_window_shell.hpp"

namespace zelto::desktop {
namespace {

using testing::FakeCallWindowShell;
using Ops = std::vector<std::string>;

// Calls the call window's rules directly, with no dispatcher or threads between. Opening, mode
// changes and window events act on a fake shell that records completed steps in `ops` and sent
// events in `events`. A test sets the scene through the fake's `window`, `current`, `primary` and
// `minimised`, and `failing` names the one step that is to fail. CallWindow holds the payload from
// the opening until it is taken, and the payload tests check its written form, its reading and its
// width without a shell.
constexpr std::string_view chat_id = "0a000000-0000-4000-8000-0000000000a2";

// A text that does not read marks the test as failed and gives an empty call, so the caller can go
// on without using a missing value.
core::CallInfo call_of(std::string_view text) {
  auto call = core::json::read_document<core::CallInfo>(text);
  EXPECT_TRUE(call) << call.error().message;
  return call ? *call : core::CallInfo{};
}

// A group voice call, in the page form every payload carries.
constexpr std::string_view group_call =
    R"({"id":"0b000000-0000-4000-8000-0000000000a1",)"
    R"("conversation_id":"0a000000-0000-4000-8000-0000000000a2","video":false,)"
    R"("started_by":"0c000000-0000-4000-8000-0000000000b1","status":"active","result":null,)"
    R"("end_reason":null,"ended_by":null,"message_id":null,"created_at":"2024-05-01T10:00:00Z",)"
    R"("answered_at":null,"ended_at":null,"duration_seconds":null,"participants":[],)"
    R"("group":true,"max_participants":8,"joined_count":2})";

// The lengths 12 and 13 are those of `"group":true` and `"video":false`, so each replacement
// covers exactly the text it looked for. If the wording of `group_call` changed, find would return
// npos and replace would throw.
std::string one_to_one_call(bool video) {
  std::string text(group_call);
  text.replace(text.find(R"("group":true)"), 12, R"("group":false)");
  if (video) text.replace(text.find(R"("video":false)"), 13, R"("video":true)");
  return text;
}

CallWindowStart start(bool video = false, bool group = false) {
  // The id is used without a check because `chat_id` is a fixed, well-formed UUID; a start without
  // a look is written with "chat":null.
  return CallWindowStart{*core::Uuid::parse(chat_id), video, group, std::nullopt};
}

TEST(CallWindowPayload, writes_each_kind_with_kind_first_and_a_missing_look_as_null) {
  // The call is read and written again, yet expected back letter for letter, so `group_call` has
  // to list all the fields, nulls included, in the writer's order.
  const std::string call(group_call);
  struct Case {
    std::string name;
    CallWindowPayload payload;
    std::string written;
  };
  // Absent texts inside a look are written as null too, so the page finds the same three keys in
  // any look.
  const std::vector<Case> cases{
      {"start without look", start(true, false),
       R"({"kind":"start","conversation_id":"0a000000-0000-4000-8000-0000000000a2",)"
       R"("video":true,"group":false,"chat":null})"},
      {"start with look",
       CallWindowStart{*core::Uuid::parse(chat_id), false, true, ChatLook{"Design", "p1", {}}},
       R"({"kind":"start","conversation_id":"0a000000-0000-4000-8000-0000000000a2",)"
       R"("video":false,"group":true,"chat":{"title":"Design","photo":"p1","caller":null}})"},
      {"join", CallWindowJoin{call_of(call), ChatLook{{}, {}, "Sara"}},
       R"({"kind":"join","call":)" + call +
           R"(,"chat":{"title":null,"photo":null,"caller":"Sara"}})"},
      {"incoming", CallWindowIncoming{call_of(call), true, std::nullopt},
       R"({"kind":"incoming","call":)" + call + R"(,"ring":true,"chat":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call_window_payload_write(c.payload), c.written);
  }
}

TEST(CallWindowPayload, reads_a_look_as_an_object_of_optional_texts) {
  struct Case {
    std::string_view text;
    std::optional<ChatLook> look;  // none: the read fails
  };
  // Unknown keys are skipped, whatever their type, and key order does not matter. A repeated key,
  // a text field holding a number, and an array of the three texts all fail the read.
  const std::vector<Case> cases{
      {R"({})", ChatLook{}},
      {R"({"title":"T","photo":null,"other":5})", ChatLook{"T", {}, {}}},
      {R"({"caller":"C","photo":"P","title":"T"})", ChatLook{"T", "P", "C"}},
      {R"({"title":"T","title":"U"})", std::nullopt},
      {R"({"title":5})", std::nullopt},
      {R"(["T","P","C"])", std::nullopt},
      {R"("T")", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto look = core::json::read_document<ChatLook>(c.text);
    // Stops the test here if the two disagree, since `*look` may be used only after a successful
    // read.
    ASSERT_EQ(look.ok(), c.look.has_value());
    if (c.look) {
      EXPECT_EQ(*look, *c.look);
    }
  }
}

TEST(CallWindowPayload, is_wide_for_video_or_group_and_a_ring_only_for_video) {
  struct Case {
    std::string name;
    CallWindowPayload payload;
    bool wide;
  };
  // The same group voice call is wide as a join but not as a ring, because a ring looks at the
  // video alone.
  const std::vector<Case> cases{
      {"voice start", start(false, false), false},
      {"video start", start(true, false), true},
      {"group start", start(false, true), true},
      {"group voice join", CallWindowJoin{call_of(group_call), {}}, true},
      {"voice join", CallWindowJoin{call_of(one_to_one_call(false)), {}}, false},
      {"video join", CallWindowJoin{call_of(one_to_one_call(true)), {}}, true},
      {"group voice ring", CallWindowIncoming{call_of(group_call), true, {}}, false},
      {"video ring", CallWindowIncoming{call_of(one_to_one_call(true)), true, {}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call_window_payload_wide(c.payload), c.wide);
  }
}

TEST(CallWindowState, hands_the_payload_over_once_and_keeps_only_the_last) {
  CallWindow state;
  EXPECT_FALSE(state.take());
  state.store(start(false));
  // Replaces the first payload, which was never taken; the taken one has video, and the next take
  // finds nothing, so there is no queue.
  state.store(start(true));
  auto taken = state.take();
  ASSERT_TRUE(taken);
  EXPECT_TRUE(std::get<CallWindowStart>(*taken).video);
  EXPECT_FALSE(state.take());
}

TEST(CallwinOpen, without_a_window_stores_the_payload_creates_it_hidden_and_shows_it_full) {
  struct Case {
    std::string name;
    CallWindowPayload payload;
    Ops ops;
    bool on_top;
    bool focus;
  };
  // After the hidden creation come the steps of a mode: full for a start or a join, ring for an
  // incoming call. The ring is 360x132 even with video, sits at 1920 - 360 - 16 = 1544 and 16 from
  // the top, and takes no focus, so it does not pull the keyboard away from other work.
  const std::vector<Case> cases{
      {"voice start",
       start(false),
       {"create 400x560", "not on top", "size 400x560", "centre", "show", "focus"},
       false,
       true},
      {"group voice join",
       CallWindowJoin{call_of(group_call), {}},
       {"create 880x560", "not on top", "size 880x560", "centre", "show", "focus"},
       false,
       true},
      {"video ring",
       CallWindowIncoming{call_of(one_to_one_call(true)), true, {}},
       {"create 360x132", "on top", "size 360x132", "at 1544,16", "show"},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCallWindowShell shell;
    CallWindow state;
    // Payloads are compared through their written form, kept here for the check after the opening.
    const std::string written = call_window_payload_write(c.payload);
    ASSERT_TRUE(callwin_open(shell, state, c.payload));
    EXPECT_EQ(shell.ops, c.ops);
    ASSERT_TRUE(shell.created);
    EXPECT_EQ(shell.created->label, "call");
    // This query is how the page knows that it is the call view.
    EXPECT_EQ(shell.created->page_query, "view=call");
    EXPECT_EQ(shell.created->title, "");
    // Created hidden so that it is sized and placed before the "show" step makes it visible.
    EXPECT_FALSE(shell.created->visible);
    EXPECT_FALSE(shell.created->decorations);
    EXPECT_TRUE(shell.created->resizable);
    // The minimum of 240 x 56 lies below the smallest mode, mini at 300 x 64, so it holds none of
    // the modes back.
    EXPECT_EQ(shell.created->min_width, 240);
    EXPECT_EQ(shell.created->min_height, 56);
    // The creation options already agree with the mode that follows, so a ring is on top and
    // without focus from the start.
    EXPECT_EQ(shell.created->always_on_top, c.on_top);
    EXPECT_EQ(shell.created->focus, c.focus);
    // As a web colour this is #17181c, with 255 for fully opaque.
    EXPECT_EQ(shell.created->background, (std::array<std::uint8_t, 4>{23, 24, 28, 255}));
    EXPECT_TRUE(shell.events.empty());
    // The opening itself does not use up the payload: it waits until the page of the new window
    // asks for it.
    auto pending = state.take();
    ASSERT_TRUE(pending);
    EXPECT_EQ(call_window_payload_write(*pending), written);
  }
}

TEST(CallwinOpen, with_a_window_sends_the_payload_to_it_and_stores_nothing) {
  FakeCallWindowShell shell;
  // This flag alone decides the path: with a window the payload travels in the event, and the
  // state stays empty, so a later take cannot return the same call again.
  shell.window = true;
  CallWindow state;
  ASSERT_TRUE(callwin_open(shell, state, start(true, true)));
  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].first, "qz://call-open");
  EXPECT_EQ(shell.events[0].second, call_window_payload_write(start(true, true)));
  EXPECT_TRUE(shell.ops.empty()) << "neither shown nor focused";
  EXPECT_FALSE(state.take());

  // A one-to-one ring leaves the busy window alone; a group ring reaches it.
  shell.events.clear();
  ASSERT_TRUE(
      callwin_open(shell, state, CallWindowIncoming{call_of(one_to_one_call(false)), true, {}}));
  EXPECT_TRUE(shell.events.empty());
  ASSERT_TRUE(callwin_open(shell, state, CallWindowIncoming{call_of(group_call), true, {}}));
  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].first, "qz://call-open");

  // A failed send is reported to the caller, and the payload is not stored as a fallback.
  shell.failing = "emit";
  EXPECT_FALSE(callwin_open(shell, state, start()));
  EXPECT_FALSE(state.take());
}

TEST(CallwinOpen, a_failed_creation_fails_and_leaves_the_payload_pending) {
  FakeCallWindowShell shell;
  shell.failing = "create";
  CallWindow state;
  auto opened = callwin_open(shell, state, start(true));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "create failed");
  EXPECT_FALSE(shell.window);
  // The failed creation leaves no trace in `ops`, because the fake records a step once it has
  // succeeded.
  EXPECT_TRUE(shell.ops.empty());
  // The payload is stored before the window is created, so it is still there after the failure.
  EXPECT_TRUE(state.take());
}

// mini without video on 1920 x 1080 physical pixels: x = 1920/s - 300 - 16, y = 1080/s - 64 - 16.
TEST(CallwinApplyMode, sizes_and_places_each_mode_in_logical_pixels) {
  struct Case {
    std::string name;
    CallWindowMode mode;
    bool video;
    MonitorArea monitor;
    Ops ops;
  };
  const MonitorArea at_1{0, 0, 1920, 1080, 1};
  const MonitorArea at_2{0, 0, 1920, 1080, 2};
  // Origin and size are both divided by the scale: x = 1920/2 + 2560/2 - 360 - 16 = 1864 and y =
  // 200/2 + 16 = 116. Leaving out the origin would put the ring on the first monitor.
  const MonitorArea right_of_another{1920, 200, 2560, 1440, 2};
  // At scale 2 the 1920 x 1080 area is 960 x 540 logical pixels, so mini lands at 960 - 300 - 16 =
  // 644 and 540 - 64 - 16 = 460, while its size stays 300x64. Only the full mode is centred and
  // focused.
  const std::vector<Case> cases{
      {"mini at scale 1",
       CallWindowMode::mini,
       false,
       at_1,
       {"on top", "size 300x64", "at 1604,1000", "show"}},
      {"mini at scale 2",
       CallWindowMode::mini,
       false,
       at_2,
       {"on top", "size 300x64", "at 644,460", "show"}},
      {"mini with video",
       CallWindowMode::mini,
       true,
       at_1,
       {"on top", "size 320x200", "at 1584,864", "show"}},
      {"ring ignores video",
       CallWindowMode::ring,
       true,
       at_1,
       {"on top", "size 360x132", "at 1544,16", "show"}},
      {"ring on a second monitor",
       CallWindowMode::ring,
       false,
       right_of_another,
       {"on top", "size 360x132", "at 1864,116", "show"}},
      {"full",
       CallWindowMode::full,
       false,
       at_2,
       {"not on top", "size 400x560", "centre", "show", "focus"}},
      {"full with video",
       CallWindowMode::full,
       true,
       at_1,
       {"not on top", "size 880x560", "centre", "show", "focus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCallWindowShell shell;
    shell.window = true;
    shell.current = c.monitor;
    ASSERT_TRUE(callwin_apply_mode(shell, c.mode, c.video));
    EXPECT_EQ(shell.ops, c.ops);
  }
}

TEST(CallwinApplyMode, falls_back_to_the_primary_monitor_and_without_one_keeps_the_place) {
  FakeCallWindowShell shell;
  shell.window = true;
  // A window may have no current monitor; the primary one then gives the area, with the same
  // result as if it were the current one.
  shell.current.reset();
  shell.primary = MonitorArea{0, 0, 1920, 1080, 1};
  ASSERT_TRUE(callwin_apply_mode(shell, CallWindowMode::mini, false));
  EXPECT_EQ(shell.ops, (Ops{"on top", "size 300x64", "at 1604,1000", "show"}));

  shell.ops.clear();
  // With no monitor at all the "centre" step is left out, and the mode still succeeds with the
  // other steps.
  shell.primary.reset();
  ASSERT_TRUE(callwin_apply_mode(shell, CallWindowMode::full, false));
  EXPECT_EQ(shell.ops, (Ops{"not on top", "size 400x560", "show", "focus"}));
}

TEST(CallwinApplyMode, stops_at_the_first_failing_step) {
  struct Case {
    std::string failing;
    Ops ops;
  };
  // "on top" also stands for the step recorded as "not on top". Asking for the monitor is not
  // recorded, so a failure there and one in "centre" leave the same two steps. Steps already done
  // are not undone.
  const std::vector<Case> cases{
      {"on top", {}},
      {"size", {"not on top"}},
      {"monitor", {"not on top", "size 400x560"}},
      {"centre", {"not on top", "size 400x560"}},
      {"show", {"not on top", "size 400x560", "centre"}},
      {"focus", {"not on top", "size 400x560", "centre", "show"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    FakeCallWindowShell shell;
    shell.window = true;
    shell.failing = c.failing;
    auto applied = callwin_apply_mode(shell, CallWindowMode::full, false);
    ASSERT_FALSE(applied);
    // The shell's error text is handed on unchanged.
    EXPECT_EQ(applied.error(), c.failing + " failed");
    EXPECT_EQ(shell.ops, c.ops);
  }
}

TEST(CallWindowEvents, a_close_is_refused_and_a_minimise_undone_each_told_to_the_call_view) {
  FakeCallWindowShell shell;
  shell.window = true;
  // True tells the caller to refuse the close: the window stays, and the call view decides what
  // happens next.
  EXPECT_TRUE(shell_on_window_event(shell, CallWindowEvent::close_requested));
  EXPECT_TRUE(shell.window);

  // An ordinary resize sends nothing.
  EXPECT_FALSE(shell_on_window_event(shell, CallWindowEvent::resized));
  // A minimise arrives as a resize, so each resize has to ask the shell whether the window is
  // minimised now.
  shell.minimised = true;
  EXPECT_FALSE(shell_on_window_event(shell, CallWindowEvent::resized));
  EXPECT_FALSE(shell.minimised);
  EXPECT_EQ(shell.ops, (Ops{"unminimise"}));

  using Event = std::pair<std::string, std::string>;
  // The exact list also shows that the ordinary resize sent nothing and that each event went out
  // once.
  EXPECT_EQ(shell.events,
            (std::vector<Event>{{"qz://call-close", "null"}, {"qz://call-mini", "null"}}));

  // Failures to ask or to send are dropped; the close stays refused.
  shell.events.clear();
  shell.minimised = true;
  // If the shell cannot say whether the window is minimised, it is left as it is.
  shell.failing = "is_minimised";
  EXPECT_FALSE(shell_on_window_event(shell, CallWindowEvent::resized));
  EXPECT_TRUE(shell.minimised);
  shell.failing = "emit";
  EXPECT_TRUE(shell_on_window_event(shell, CallWindowEvent::close_requested));
  // `minimised` is still true from above. The window is restored even though the event cannot be
  // sent, so a failed send does not leave the call minimised.
  EXPECT_FALSE(shell_on_window_event(shell, CallWindowEvent::resized));
  EXPECT_FALSE(shell.minimised);
  EXPECT_TRUE(shell.events.empty());
}

}  // namespace
}  // namespace zelto::desktop
