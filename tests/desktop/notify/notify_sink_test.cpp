/*
 * Checks what the notification sink does with client events: whether it notifies, in which words,
 * with what sound, and whether a call goes on ringing. Small builders make events and preferences,
 * and one large table pairs them with the expected result. Clock, focus and display are injected,
 * so no case depends on the real time or desktop. The later tests cover the limit on remembered
 * notifications, the path from a click to the opened chat, and markup escaping.
 */
#include "desktop/notify/notify_sink.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/notify/notify_body_text.hpp"
#include "desktop/notify/notify_markup.hpp"
#include "desktop/notify/notify_open_chat.hpp"

namespace zelto::desktop {
namespace {

namespace events = chat::events;

const core::Uuid chat_id = *core::Uuid::parse("11111111-1111-4111-8111-111111111111");
const core::Uuid root_id = *core::Uuid::parse("22222222-2222-4222-8222-222222222222");

// 2026-06-01 00:00 UTC; minutes are added to it.
constexpr std::int64_t midnight_utc = 1'780'272'000;

// Takes local wall time and subtracts the offset to get the UTC instant. at(23, 30, 3 * 3600)
// gives 84600 - 10800 = 73800 seconds after midnight, which is 20:30 UTC, and the clock's offset
// turns it back into 23:30 local.
LocalClock at(int hour, int minute, std::int64_t offset_secs = 0) {
  return local_clock_at(midnight_utc + (hour * 60 + minute) * 60 - offset_secs, offset_secs);
}

// Builds a message event step by step. The setters return the object itself so that calls chain
// within one expression.
struct Message {
  events::NewMessage event;
  Message() {
    event.conversation_id = chat_id;
    event.sound = "default";
  }
  // Leaves event.direct alone, so the message counts as a group message for the
  // direct-and-mentions mode.
  Message& in_group(std::string title, std::string sender) {
    event.alert.title = std::move(title);
    event.alert.sender_name = std::move(sender);
    return *this;
  }
  // Also marks the chat as direct. The title then is the sender alone, and the direct-and-mentions
  // mode lets the message through.
  Message& from(std::string sender) {
    event.alert.sender_name = std::move(sender);
    event.direct = true;
    return *this;
  }
  Message& text(std::string text) {
    event.alert.text = std::move(text);
    return *this;
  }
  Message& kind(core::MessageKind kind) {
    event.alert.kind = kind;
    return *this;
  }
  // The counts nest: videos are part of media, and media are part of all. files(2, 2, 1) is one
  // picture and one video, while files(3, 2, 0) is two pictures and a document.
  Message& files(std::uint64_t all, std::uint64_t media, std::uint64_t videos,
                 std::optional<std::string> name = std::nullopt) {
    event.alert.attachment_count = all;
    event.alert.media_count = media;
    event.alert.video_count = videos;
    event.alert.file_name = std::move(name);
    return *this;
  }
  Message& thread_reply() {
    event.thread_root_id = root_id;
    return *this;
  }
  // Converts to a copy of the event, so a table row can hold the result of a chain after the
  // temporary builder is gone.
  operator chat::ClientEvent() const { return event; }
};

// Starts with ring set, so a false afterwards can only come from the sink. The chat id is found
// only inside the JSON text, as the sink has to get it from there.
chat::ClientEvent call(bool video, std::optional<std::string> caller) {
  events::CallIncoming event;
  event.call.json = R"({"id":"33333333-3333-4333-8333-333333333333","conversation_id":")" +
                    chat_id.to_string() + R"(","video":)" + (video ? "true" : "false") + "}";
  event.ring = true;
  event.caller_name = std::move(caller);
  return event;
}

// Like call, ring starts as true. by_me marks a call the user started, for which no notification
// is expected.
chat::ClientEvent group_call(bool video, std::optional<std::string> title, bool by_me = false) {
  events::GroupCallStarted event;
  event.call.json = R"({"conversation_id":")" + chat_id.to_string() + R"(","video":)" +
                    (video ? "true" : "false") + "}";
  event.ring = true;
  event.by_me = by_me;
  event.chat_title = std::move(title);
  return event;
}

NotifyPrefs showing(NotifyShow show) {
  NotifyPrefs prefs;
  prefs.show = show;
  return prefs;
}

// The bounds are minutes of the local day, so quiet(1320, 480) runs from 22:00 across midnight to
// 08:00. The start is inside the window and the end is outside it.
NotifyPrefs quiet(std::uint16_t from, std::uint16_t to, NotifyPrefs prefs = {}) {
  prefs.quiet = true;
  prefs.quiet_from = from;
  prefs.quiet_to = to;
  return prefs;
}

struct Shown {
  std::string title;
  std::string body;
  // Whether a message notification should sound. Rows for calls set it to false, as the ringing is
  // tracked separately through the event's ring.
  bool sound = true;
};

// Rows fill these members by position, so the order is fixed: a row that needs a late member such
// as focused must spell out the ones before it.
struct Case {
  std::string name;
  chat::ClientEvent event;
  std::optional<Shown> shown;  // none: no notification
  bool arabic = false;
  NotifyPrefs prefs = {};
  // The device policy's upper bound on the preview. The value message stands for no bound, and the
  // loop then sends no policy event.
  NotifyShow limit = NotifyShow::message;
  LocalClock clock = at(12, 0);
  bool focused = false;
  std::optional<bool> ring = std::nullopt;  // the `ring` the event leaves with
};

// Gives none for events that can't ring, which matches the default of Case::ring, so message rows
// needn't mention it.
std::optional<bool> ring_of(const chat::ClientEvent& event) {
  if (auto* c = std::get_if<events::CallIncoming>(&event)) return c->ring;
  if (auto* g = std::get_if<events::GroupCallStarted>(&event)) return g->ring;
  return std::nullopt;
}

std::string chars(std::size_t count, char c = 'a') { return std::string(count, c); }

// For messages, any one reason to stay silent is enough: quiet hours, a pause, notifications off,
// the mode, a silent message, or the chat being open in a focused window. Calls split those
// reasons. Quiet hours and a pause also clear ring, whereas focus, notifications off and the
// user's own group call suppress the notification and leave ring true.
TEST(NotifySink, decides_and_words_each_event_in_both_languages) {
  const auto sender = showing(NotifyShow::sender);
  const auto message = showing(NotifyShow::message);
  NotifyPrefs paused_now;
  // A pause ends at its own second: with paused_until equal to the clock the message is shown, and
  // one second later, as in paused_ahead, it is still held back.
  paused_now.paused_until = at(12, 0).unix_secs;
  NotifyPrefs paused_ahead;
  paused_ahead.paused_until = at(12, 0).unix_secs + 1;
  NotifyPrefs paused_before_1970;
  // The time is signed, and a negative value is simply long past.
  paused_before_1970.paused_until = -5;
  NotifyPrefs mentions;
  mentions.mode = NotifyMode::direct_and_mentions;
  NotifyPrefs nothing_mode;
  nothing_mode.mode = NotifyMode::nothing;
  NotifyPrefs soundless = message;
  // Copies the message prefs so that the text still shows and sound is the only difference.
  soundless.sound = false;
  NotifyPrefs off;
  off.desktop = false;
  Message mention = Message().in_group("Ops", "Sara");
  // Set on a group message, so that the mention alone gets it past the direct-and-mentions mode.
  mention.event.mentions_me = true;
  Message open_chat = Message().from("Sara");
  // An open chat hides the message only while the window is focused, so this event appears in two
  // rows with opposite results.
  open_chat.event.open = true;
  Message silent = Message();
  silent.event.silent = true;
  Message no_chat_sound = Message().text("hi");
  // Turns sound off for this chat alone, while the prefs keep it on.
  no_chat_sound.event.sound = "none";
  Message sticker = Message();
  sticker.event.alert.sticker_emoji = "🙂";
  Message bare_sticker = Message();
  bare_sticker.event.alert.sticker_emoji = "";

  // White space folds first: 118 "a", one space and 5 "b" make 124 characters, over the limit of
  // 120. The cut keeps 119, whose last one is the space; that is dropped, and 118 "a" and the
  // ellipsis remain.
  const std::string long_text = chars(118) + "  " + chars(5, 'b');
  // Two limits act on the preview, the user's show setting and the device policy, and the stricter
  // one wins. With message allowed and a policy of sender, "hi" becomes "New message" under the
  // title "Sara". System messages keep their wording even then. Quiet rows test the edges: 07:59
  // is minute 479 and quiet, 08:00 is 480 and not. A start of 1500 is never reached, as 23:59 is
  // minute 1439. The offset rows fall at 20:30 and 12:00 UTC, outside the window, so they pass
  // only by local time.
  const Case cases[] = {
      {"default prefs name nothing", Message().in_group("Ops", "Sara").text("hi"),
       Shown{"Zelto", "New message"}},
      {"default prefs in Arabic", Message().in_group("Ops", "Sara").text("hi"),
       Shown{"زيلتو", "رسالة جديدة"}, true},
      {"a system message still says what it is", Message().kind(core::MessageKind::system),
       Shown{"Zelto", "Missed call"}},
      {"a system message in Arabic", Message().kind(core::MessageKind::system),
       Shown{"زيلتو", "مكالمة فائتة"}, true},
      {"sender in a group", Message().in_group("Ops", "Sara").text("hi"),
       Shown{"Sara in Ops", "New message"}, false, sender},
      {"sender in a group, Arabic", Message().in_group("Ops", "Sara").text("hi"),
       Shown{"Sara في Ops", "رسالة جديدة"}, true, sender},
      {"thread reply", Message().in_group(" Ops ", " Sara ").thread_reply(),
       Shown{"Sara replied in a thread in Ops", "New message"}, false, sender},
      {"thread reply, Arabic", Message().in_group("Ops", "Sara").thread_reply(),
       Shown{"Sara ردّ في سلسلة في Ops", "رسالة جديدة"}, true, sender},
      {"direct chat names the sender", Message().from("Sara"), Shown{"Sara", "New message"}, false,
       sender},
      {"blank sender names the chat", Message().in_group("Ops", "  "), Shown{"Ops", "New message"},
       false, sender},
      {"the device policy caps the preview", Message().from("Sara").text("hi"),
       Shown{"Sara", "New message"}, false, message, NotifyShow::sender},
      {"the cap leaves a system message", Message().from("Sara").kind(core::MessageKind::system),
       Shown{"Sara", "Missed call"}, false, message, NotifyShow::sender},
      {"a policy of none hides the sender", Message().from("Sara").text("hi"),
       Shown{"Zelto", "New message"}, false, message, NotifyShow::nothing},
      {"120 characters shown whole", Message().from("S").text(chars(120)), Shown{"S", chars(120)},
       false, message},
      {"121 characters cut to 119 and an ellipsis", Message().from("S").text(chars(121)),
       Shown{"S", chars(119) + "…"}, false, message},
      {"a cut drops trailing space", Message().from("S").text(long_text),
       Shown{"S", chars(118) + "…"}, false, message},
      {"a fence with a language tag", Message().from("S").text("see ```sql\nselect 1;\n``` ok"),
       Shown{"S", "see select 1; ok"}, false, message},
      {"a long first line stays", Message().from("S").text("```" + chars(21) + "\nx\n```"),
       Shown{"S", chars(21) + " x"}, false, message},
      {"a first line with other characters stays", Message().from("S").text("```a b\nx```"),
       Shown{"S", "a b x"}, false, message},
      {"only a fence", Message().from("S").text("```"), Shown{"S", ""}, false, message},
      {"white space folds", Message().from("S").text(" a\t\n b\u00a0\u2003c "), Shown{"S", "a b c"},
       false, message},
      {"sticker", sticker, Shown{"Zelto", "🙂 Sticker"}, false, message},
      {"sticker without emoji, Arabic", bare_sticker, Shown{"زيلتو", "ملصق"}, true, message},
      {"voice", Message().kind(core::MessageKind::voice), Shown{"Zelto", "Voice message"}, false,
       message},
      {"encrypted, Arabic", Message().kind(core::MessageKind::encrypted),
       Shown{"زيلتو", "رسالة مشفّرة"}, true, message},
      {"three pictures", Message().files(3, 3, 0), Shown{"Zelto", "Album, 3 photos"}, false,
       message},
      {"three pictures, Arabic", Message().files(3, 3, 0), Shown{"زيلتو", "ألبوم، 3 صور"}, true,
       message},
      {"two pictures and a document", Message().files(3, 2, 0), Shown{"Zelto", "3 files"}, false,
       message},
      {"a picture and a video", Message().files(2, 2, 1), Shown{"Zelto", "2 files"}, false,
       message},
      {"two files, Arabic", Message().files(2, 0, 0), Shown{"زيلتو", "2 ملفات"}, true, message},
      {"one photo", Message().files(1, 1, 0), Shown{"Zelto", "Photo"}, false, message},
      {"one video", Message().files(1, 1, 1), Shown{"Zelto", "Video"}, false, message},
      {"one document", Message().files(1, 0, 0, " report.pdf"), Shown{"Zelto", " report.pdf"},
       false, message},
      {"one nameless document, Arabic", Message().files(1, 0, 0), Shown{"زيلتو", "ملف"}, true,
       message},
      {"quiet at 23:59", Message(), std::nullopt, false, quiet(1320, 480), NotifyShow::message,
       at(23, 59)},
      {"quiet at 07:59", Message(), std::nullopt, false, quiet(1320, 480), NotifyShow::message,
       at(7, 59)},
      {"not quiet at 08:00", Message(), Shown{"Zelto", "New message"}, false, quiet(1320, 480),
       NotifyShow::message, at(8, 0)},
      {"quiet by the local zone, not UTC", Message(), std::nullopt, false, quiet(1320, 480),
       NotifyShow::message, at(23, 30, 3 * 3600)},
      {"a western zone before eight", Message(), std::nullopt, false, quiet(1320, 480),
       NotifyShow::message, at(7, 0, -5 * 3600)},
      {"from equal to to is never quiet", Message(), Shown{"Zelto", "New message"}, false,
       quiet(600, 600), NotifyShow::message, at(10, 0)},
      {"a window inside the day", Message(), std::nullopt, false, quiet(600, 660),
       NotifyShow::message, at(10, 30)},
      {"a quiet start past the day is stored and never reached", Message(),
       Shown{"Zelto", "New message"}, false, quiet(1500, 1600), NotifyShow::message, at(23, 59)},
      {"paused until now is not paused", Message(), Shown{"Zelto", "New message"}, false,
       paused_now},
      {"paused one second ahead", Message(), std::nullopt, false, paused_ahead},
      {"a pause before 1970 has ended", Message(), Shown{"Zelto", "New message"}, false,
       paused_before_1970},
      {"focused on another chat",
       Message(),
       Shown{"Zelto", "New message"},
       false,
       {},
       NotifyShow::message,
       at(12, 0),
       true},
      {"focused on this chat",
       open_chat,
       std::nullopt,
       false,
       {},
       NotifyShow::message,
       at(12, 0),
       true},
      {"this chat open but the window not focused", open_chat, Shown{"Zelto", "New message"}},
      {"silent", silent, std::nullopt},
      {"notifications off", Message(), std::nullopt, false, off},
      {"mode nothing", Message(), std::nullopt, false, nothing_mode},
      {"direct and mentions: a mention", mention, Shown{"Zelto", "New message"}, false, mentions},
      {"direct and mentions: a plain group message", Message().in_group("Ops", "Sara"),
       std::nullopt, false, mentions},
      {"direct and mentions: a direct message", Message().from("Sara"),
       Shown{"Zelto", "New message"}, false, mentions},
      {"a chat without sound", no_chat_sound, Shown{"Zelto", "hi", false}, false, message},
      {"sound off in the prefs", Message().text("hi"), Shown{"Zelto", "hi", false}, false,
       soundless},
      {"voice call", call(false, " Sara "), Shown{"Sara", "Incoming voice call", false}, false,
       sender, NotifyShow::message, at(12, 0), false, true},
      {"video call, Arabic", call(true, "Sara"), Shown{"Sara", "مكالمة فيديو واردة", false}, true,
       sender, NotifyShow::message, at(12, 0), false, true},
      {"a call with show nothing",
       call(false, "Sara"),
       Shown{"Call", "Incoming voice call", false},
       false,
       {},
       NotifyShow::message,
       at(12, 0),
       false,
       true},
      {"a nameless call, Arabic", call(false, "  "), Shown{"مكالمة", "مكالمة صوتية واردة", false},
       true, sender, NotifyShow::message, at(12, 0), false, true},
      {"a call in quiet hours does not ring", call(false, "Sara"), std::nullopt, false,
       quiet(1320, 480), NotifyShow::message, at(23, 59), false, false},
      {"a call while paused does not ring", call(false, "Sara"), std::nullopt, false, paused_ahead,
       NotifyShow::message, at(12, 0), false, false},
      {"a call while focused rings without a notification",
       call(false, "Sara"),
       std::nullopt,
       false,
       {},
       NotifyShow::message,
       at(12, 0),
       true,
       true},
      {"a call with notifications off still rings", call(false, "Sara"), std::nullopt, false, off,
       NotifyShow::message, at(12, 0), false, true},
      {"group video call", group_call(true, "Ops"), Shown{"Ops", "Group video call", false}, false,
       sender, NotifyShow::message, at(12, 0), false, true},
      {"group voice call, Arabic, show nothing",
       group_call(false, "Ops"),
       Shown{"مكالمة", "مكالمة صوتية جماعية", false},
       true,
       {},
       NotifyShow::message,
       at(12, 0),
       false,
       true},
      {"my own group call",
       group_call(false, "Ops", true),
       std::nullopt,
       false,
       {},
       NotifyShow::message,
       at(12, 0),
       false,
       true},
      {"a group call in quiet hours stops ringing", group_call(false, "Ops"), std::nullopt, false,
       quiet(1320, 480), NotifyShow::message, at(7, 59), false, false},
      {"a group call while focused keeps ringing",
       group_call(false, "Ops"),
       std::nullopt,
       false,
       {},
       NotifyShow::message,
       at(12, 0),
       true,
       true},
  };

  for (const auto& c : cases) {
    // Each case gets its own state and sink, so a policy or preference can't leak into the next
    // row.
    auto state = std::make_shared<NotifyState>("unused.json", c.prefs);
    state->arabic = c.arabic;
    std::vector<Notification> shown;
    NotifySink sink(NotifySinkParts{
        .state = state,
        .clock = [clock = c.clock] { return clock; },
        .main_focused = [focused = c.focused] { return focused; },
        .show = [&shown](std::uint32_t, Notification n) { shown.push_back(std::move(n)); }});
    // The policy reaches the sink by the same entry point as other events, and must come before
    // the case's event to limit it.
    if (c.limit != NotifyShow::message) {
      events::DevicePolicy policy;
      policy.push_preview_max = c.limit == NotifyShow::nothing ? core::PushPreviewLevel::none
                                                               : core::PushPreviewLevel::name;
      chat::ClientEvent event = policy;
      sink.notify_on_client_event(event);
    }
    // A copy, because the sink changes ring in the event it is given and the table is const.
    auto event = c.event;
    sink.notify_on_client_event(event);
    // Checked before the notification, since a call may be hidden and still ring, or be hidden and
    // stop ringing.
    EXPECT_EQ(ring_of(event), c.ring) << c.name;
    if (!c.shown) {
      EXPECT_TRUE(shown.empty()) << c.name;
      continue;
    }
    // Stops here when the count is wrong, as the lines below index the first element.
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0].title, c.shown->title) << c.name;
    EXPECT_EQ(shown[0].body, c.shown->body) << c.name;
    // A call's notification has to be soundless whatever the row says, so it doesn't play over the
    // ringing.
    EXPECT_EQ(shown[0].sound, c.shown->sound && !shown[0].call) << c.name;
    EXPECT_EQ(shown[0].conversation_id, chat_id) << c.name;
  }
}

// The sink remembers 64 notifications. Ids count up from 1, so showing number 65 pushes out id 1
// while id 2 stays.
TEST(NotifySink, the_65th_notification_drops_the_first_and_a_click_on_it_does_nothing) {
  auto state = std::make_shared<NotifyState>("unused.json", NotifyPrefs{});
  std::vector<std::uint32_t> ids;
  NotifySink sink(
      NotifySinkParts{.state = state,
                      .clock = [] { return at(12, 0); },
                      .show = [&ids](std::uint32_t id, Notification) { ids.push_back(id); }});
  for (int i = 0; i < 65; ++i) {
    // Only the last message, with id 65, belongs to a thread, so the two clicks below must give
    // different payloads.
    chat::ClientEvent event = i == 64 ? Message().thread_reply() : Message();
    sink.notify_on_client_event(event);
  }
  ASSERT_EQ(ids.size(), 65u);
  EXPECT_EQ(ids.front(), 1u);
  EXPECT_EQ(ids.back(), 65u);
  // Forgotten by the sink, though it was shown; a click on it can still arrive.
  EXPECT_FALSE(sink.find(1));
  EXPECT_TRUE(sink.find(2));

  int shown_main = 0;
  std::vector<std::pair<std::string, std::string>> emitted;
  const EventEmit emit = [&](std::string name, RawJson payload) {
    emitted.emplace_back(std::move(name), payload.text());
  };
  // An unknown id must neither raise the window nor emit an event.
  notify_open_chat(
      sink, 1, [&] { ++shown_main; }, emit);
  EXPECT_EQ(shown_main, 0);
  EXPECT_TRUE(emitted.empty());

  // Clicks go from newest to oldest, which shows that each id leads to its own chat and thread and
  // not to the latest one.
  notify_open_chat(
      sink, 65, [&] { ++shown_main; }, emit);
  notify_open_chat(
      sink, 2, [&] { ++shown_main; }, emit);
  // One showing per known id; the earlier click on id 1 added nothing.
  EXPECT_EQ(shown_main, 2);
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted[0].first, "qz://open-chat");
  // Compared as text, so key order and spacing count too. For a message outside a thread the root
  // id is written as null and not left out.
  EXPECT_EQ(emitted[0].second, R"({"conversation_id":")" + chat_id.to_string() +
                                   R"(","thread_root_id":")" + root_id.to_string() + R"("})");
  EXPECT_EQ(emitted[1].second,
            R"({"conversation_id":")" + chat_id.to_string() + R"(","thread_root_id":null})");
}

// Only "&", "<" and ">" are replaced. Quotes stay as they are, even inside something that looks
// like a tag's attribute.
TEST(NotifyMarkup, escapes_only_what_would_be_markup) {
  // Input is taken as plain text, so an entity in it is escaped once more: "&amp;" becomes
  // "&amp;amp;", which displays as the five characters that were sent. An "&" produced by escaping
  // "<" must not be escaped again.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"},
      {"<b>bold</b> & more", "&lt;b&gt;bold&lt;/b&gt; &amp; more"},
      {"&amp;", "&amp;amp;"},
      {R"(quotes " and ' stay)", R"(quotes " and ' stay)"},
      {"<a href=\"x\">", "&lt;a href=\"x\"&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(notify_escape_markup(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace zelto::desktop
