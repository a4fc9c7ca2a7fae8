/*
 * Turns one client event and one context into a notification or nothing. notify_decide picks a
 * handler by event type; the handler applies the pause and quiet gate, the desktop setting and the
 * focus rules, then builds title and body from the language's texts. Call handlers also write the
 * event's ring flag, so they must run before anything reads it. The preview level, the lower of
 * the user's choice and the policy limit, governs how much of names and content appears.
 */
#include "desktop/notify/notify_decision.hpp"

#include <glib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

#include "desktop/base/gobject_ptr.hpp"
#include "desktop/notify/notify_body_text.hpp"
#include "desktop/notify/notify_texts.hpp"

namespace zelto::desktop {
namespace {

namespace events = chat::events;

constexpr std::int64_t day_secs = 86400;
constexpr std::string_view no_sound = "none";

std::string trimmed(const std::optional<std::string>& text) {
  if (!text) return {};
  std::string_view view = *text;
  const auto first = view.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = view.find_last_not_of(" \t\r\n\f\v");
  return std::string(view.substr(first, last - first + 1));
}

// The start minute is inside the window and the end minute is outside. A window from 1320 to 420
// (22:00 to 07:00) crosses midnight, so minutes 1380 and 419 are quiet and 420 is not. Equal ends
// mean an empty window, not a whole day.
bool in_quiet_window(const NotifyPrefs& prefs, std::uint32_t minute) {
  const std::uint32_t from = prefs.quiet_from;
  const std::uint32_t to = prefs.quiet_to;
  if (from == to) return false;
  if (from < to) return from <= minute && minute < to;
  return minute >= from || minute < to;
}

// Taking the minimum gives the stricter level only while NotifyShow's values rise from nothing
// through sender to message.
NotifyShow preview_level(const NotifyContext& context) {
  return std::min(context.prefs.show, context.preview_limit);
}

struct CallFacts {
  core::Uuid conversation_id;
  bool video = false;
};

// The call record is kept as the server's text; only these two fields matter here.
std::optional<CallFacts> call_facts(const core::Call& call) {
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // check below.
  auto json = nlohmann::json::parse(call.json, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto id = json.find("conversation_id");
  if (id == json.end() || !id->is_string()) return std::nullopt;
  auto conversation = core::Uuid::parse(id->get<std::string>());
  if (!conversation) return std::nullopt;
  // A missing or non-boolean field counts as a voice call, whereas a bad conversation id drops the
  // notification, since a click would have nowhere to lead.
  auto video = json.find("video");
  return CallFacts{*conversation, video != json.end() && video->is_boolean() && video->get<bool>()};
}

std::optional<Notification> call_notification(const core::Call& call,
                                              const std::optional<std::string>& name,
                                              std::string_view video_body,
                                              std::string_view voice_body,
                                              const NotifyContext& context) {
  auto facts = call_facts(call);
  if (!facts) return std::nullopt;
  const auto& texts = notify_texts(context.arabic);
  auto title = trimmed(name);
  // The caller or chat name gives way to the generic call title when previews are off or the name
  // is blank. The body still tells video from voice at every level.
  if (preview_level(context) == NotifyShow::nothing || title.empty()) title = texts.call;
  return Notification{facts->conversation_id,
                      std::nullopt,
                      std::move(title),
                      std::string(facts->video ? video_body : voice_body),
                      false,
                      true};
}

std::optional<Notification> on_call_incoming(events::CallIncoming& event,
                                             const NotifyContext& context) {
  // The ring follows the gate alone and is set before the early return: with desktop notifications
  // off or the main window focused, the page still rings but no notification is raised.
  const bool passes = notify_gate(context.prefs, context.clock).passes();
  event.ring = passes;
  if (!passes || !context.prefs.desktop || context.main_focused) return std::nullopt;
  const auto& texts = notify_texts(context.arabic);
  return call_notification(event.call, event.caller_name, texts.incoming_video,
                           texts.incoming_voice, context);
}

std::optional<Notification> on_group_call(events::GroupCallStarted& event,
                                          const NotifyContext& context) {
  // A group call that arrives without ring is never made to ring here; the gate below can only
  // turn the flag off.
  if (!event.ring || event.by_me) return std::nullopt;
  if (!notify_gate(context.prefs, context.clock).passes()) {
    event.ring = false;
    return std::nullopt;
  }
  if (!context.prefs.desktop || context.main_focused) return std::nullopt;
  const auto& texts = notify_texts(context.arabic);
  return call_notification(event.call, event.chat_title, texts.group_video, texts.group_voice,
                           context);
}

std::string attachments_body(const chat::AlertSummary& alert, const NotifyTexts& texts) {
  // Videos are taken out of the media count, and the min keeps the difference from going below
  // zero. Three attachments with three media and no video read "Album, 3 photos"; if one is a
  // video, pictures is 2 and the text is "3 files".
  const auto pictures = alert.media_count - std::min(alert.media_count, alert.video_count);
  const auto count = std::to_string(alert.attachment_count);
  if (alert.attachment_count >= 2) {
    if (pictures == alert.attachment_count) {
      return std::string(texts.album) + count + std::string(texts.photos);
    }
    return count + std::string(texts.files);
  }
  if (pictures == 1) return std::string(texts.photo);
  if (alert.video_count == 1) return std::string(texts.video);
  if (alert.file_name) return *alert.file_name;
  return std::string(texts.file);
}

// The order of the checks is the priority: a sticker wins over text, text over the message kind,
// and the kind over attachments. A voice message that carries text is therefore previewed by its
// text.
std::string content_body(const chat::AlertSummary& alert, const NotifyTexts& texts) {
  if (alert.sticker_emoji) {
    if (alert.sticker_emoji->empty()) return std::string(texts.sticker);
    return *alert.sticker_emoji + " " + std::string(texts.sticker);
  }
  if (alert.text) return notify_body_text(*alert.text);
  switch (alert.kind) {
    case core::MessageKind::voice:
      return std::string(texts.voice_message);
    case core::MessageKind::system:
      return std::string(texts.missed_call);
    case core::MessageKind::encrypted:
      return std::string(texts.encrypted);
    default:
      break;
  }
  if (alert.attachment_count >= 1) return attachments_body(alert, texts);
  return std::string(texts.new_message);
}

std::string message_title(const events::NewMessage& event, NotifyShow level,
                          const NotifyTexts& texts) {
  if (level == NotifyShow::nothing) return std::string(texts.app_name);
  const auto sender = trimmed(event.alert.sender_name);
  const auto chat = trimmed(event.alert.title);
  // The joining texts bring their own spaces: "Sam" and "Team" give "Sam in Team", or "Sam replied
  // in a thread in Team" when there is a thread root.
  if (!sender.empty() && !chat.empty()) {
    return sender + std::string(event.thread_root_id ? texts.replied_in_thread : texts.in) + chat;
  }
  if (!sender.empty()) return sender;
  if (!chat.empty()) return chat;
  return std::string(texts.app_name);
}

bool message_is_held(const events::NewMessage& event, const NotifyContext& context) {
  const auto& prefs = context.prefs;
  if (event.silent || !prefs.desktop) return true;
  // Focus alone does not hold a message: its chat must be open too, so one for another chat still
  // shows. Calls are held on focus alone.
  if (context.main_focused && event.open) return true;
  if (!notify_gate(prefs, context.clock).passes()) return true;
  if (prefs.mode == NotifyMode::nothing) return true;
  // In this mode either being direct or mentioning the user is enough to let the message through.
  return prefs.mode == NotifyMode::direct_and_mentions && !event.direct && !event.mentions_me;
}

std::optional<Notification> on_new_message(const events::NewMessage& event,
                                           const NotifyContext& context) {
  if (message_is_held(event, context)) return std::nullopt;
  const auto& texts = notify_texts(context.arabic);
  const auto level = preview_level(context);
  // System messages take their own body at every preview level; other kinds fall back to the
  // generic text below the message level.
  auto body = level == NotifyShow::message || event.alert.kind == core::MessageKind::system
                  ? content_body(event.alert, texts)
                  : std::string(texts.new_message);
  const bool sound = context.prefs.sound && event.sound != no_sound;
  return Notification{event.conversation_id,
                      event.thread_root_id,
                      message_title(event, level, texts),
                      std::move(body),
                      sound,
                      false};
}

}  // namespace

LocalClock local_clock_at(std::int64_t unix_secs, std::int64_t offset_secs) {
  // The remainder of a negative number is negative in C++, so a day is added before the last
  // remainder. For 3600 seconds at offset -18000 the sum is -14400, which becomes 72000, minute
  // 1200 (20:00 the day before).
  const std::int64_t of_day =
      ((unix_secs % day_secs + offset_secs) % day_secs + day_secs) % day_secs;
  return LocalClock{unix_secs, static_cast<std::uint32_t>(of_day / 60)};
}

LocalClock notify_local_clock() {
  const gdatetime_ptr now(g_date_time_new_now_local());
  // Time and offset come from the same GDateTime, so a daylight saving change cannot fall between
  // them. GLib gives the offset in microseconds, hence the division.
  const auto unix_secs = static_cast<std::int64_t>(g_date_time_to_unix(now.get()));
  const auto offset =
      static_cast<std::int64_t>(g_date_time_get_utc_offset(now.get()) / G_TIME_SPAN_SECOND);
  return local_clock_at(unix_secs, offset);
}

NotifyGate notify_gate(const NotifyPrefs& prefs, LocalClock clock) {
  NotifyGate gate;
  // The pause ends at the very second stored in paused_until.
  gate.paused = prefs.paused_until && clock.unix_secs < *prefs.paused_until;
  gate.quiet = prefs.quiet && in_quiet_window(prefs, clock.minute);
  return gate;
}

NotifyShow preview_limit_from(core::PushPreviewLevel level) {
  switch (level) {
    case core::PushPreviewLevel::none:
      return NotifyShow::nothing;
    case core::PushPreviewLevel::name:
      return NotifyShow::sender;
    case core::PushPreviewLevel::full:
      break;
  }
  return NotifyShow::message;
}

std::optional<Notification> notify_decide(chat::ClientEvent& event, const NotifyContext& context) {
  if (auto* message = std::get_if<events::NewMessage>(&event)) {
    return on_new_message(*message, context);
  }
  if (auto* call = std::get_if<events::CallIncoming>(&event))
    return on_call_incoming(*call, context);
  if (auto* group = std::get_if<events::GroupCallStarted>(&event)) {
    return on_group_call(*group, context);
  }
  return std::nullopt;
}

}  // namespace zelto::desktop
