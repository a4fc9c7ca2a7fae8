/*
 * Turns a ClientEvent into the JSON text the page receives. client_event_write passes the event to
 * write_json, which opens the object, writes the kind and calls the fields() overload that matches
 * the variant's current alternative; that overload adds the remaining keys in order. A kind added
 * to the variant without an overload here does not compile, but a new member that its overload
 * leaves out goes unnoticed, so a struct and its overload have to change together.
 */
#include "core/chat/client/client_event.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// A new status needs a row here and a larger array size; the enum alone still compiles without its
// row.
constexpr std::array<json::EnumText<ConnectionStatus>, 3> connection_texts{{
    {"connecting", ConnectionStatus::connecting},
    {"online", ConnectionStatus::online},
    {"offline", ConnectionStatus::offline},
}};

// A call is held as the object text the server sent; a call that holds no text is written as
// null so that the event stays valid JSON.
void call_field(json::Writer& w, const core::Call& call) {
  // Only emptiness is tested and the text is not parsed here, so whoever fills call.json must
  // supply one complete JSON value.
  w.key("call");
  if (call.json.empty()) {
    w.null();
  } else {
    w.raw(call.json);
  }
}

// Like the overloads after it, this writes only the kind's own members. The braces and the "kind"
// key come from write_json, so an overload must not open or close the event's object itself.
void fields(json::Writer& w, const events::Connection& e) { w.field("status", e.status); }

void fields(json::Writer& w, const events::Conversations& e) {
  w.key("items");
  // The array is opened whether or not there are rows, so an empty list comes out as [] and the
  // page can clear its list with it. Rows go through the same summary writer as the single-row
  // event below, which keeps both shapes alike.
  w.begin_array();
  for (const auto& row : e.items) core::conversation_summary_write(w, row);
  w.end_array();
}

void fields(json::Writer& w, const events::Conversation& e) {
  w.key("item");
  core::conversation_summary_write(w, e.item);
}

void fields(json::Writer& w, const events::ConversationRemoved& e) { w.field("id", e.id); }

void fields(json::Writer& w, const events::MessagesHidden& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("ids", e.ids);
}

void fields(json::Writer& w, const events::HistoryCleared& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("cleared_seq", e.cleared_seq);
}

// Carries the full conversation record under "conversation", unlike the list events, which carry
// the shorter summary under "item" or "items".
void fields(json::Writer& w, const events::Details& e) { w.field("conversation", e.conversation); }

void fields(json::Writer& w, const events::Messages& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("messages", e.messages);
  w.field("reset", e.reset);
  w.field("has_more_before", e.has_more_before);
  w.field("has_more_after", e.has_more_after);
}

void fields(json::Writer& w, const events::Pending& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("items", e.items);
}

void fields(json::Writer& w, const events::Read& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("user_id", e.user_id);
  w.field("seq", e.seq);
}

void fields(json::Writer& w, const events::Typing& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("user_id", e.user_id);
  w.field("action", e.action);
}

void fields(json::Writer& w, const events::Presence& e) {
  w.field("user_id", e.user_id);
  w.field("online", e.online);
  w.field("last_seen_at", e.last_seen_at);
  w.field("last_seen", e.last_seen);
}

// The event with no ids that chat_reset_after_sign_out sends becomes
// {"kind":"online","user_ids":[]}, which tells the page that nobody is online.
void fields(json::Writer& w, const events::Online& e) { w.field("user_ids", e.user_ids); }

void fields(json::Writer& w, const events::DraftFromElsewhere& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("thread_root_id", e.thread_root_id);
  w.field("draft", e.draft);
}

void fields(json::Writer& w, const events::Thread& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("root", e.root);
  w.field("messages", e.messages);
  w.field("reset", e.reset);
  w.field("has_more_before", e.has_more_before);
  w.field("has_more_after", e.has_more_after);
  w.field("following", e.following);
  w.field("last_read_seq", e.last_read_seq);
}

// Both optional members are written even when unset, since null is what tells the page to keep its
// value. With following set to true and no read position, the object ends in
// "following":true,"last_read_seq":null.
void fields(json::Writer& w, const events::ThreadState& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("root_id", e.root_id);
  w.field("following", e.following);
  w.field("last_read_seq", e.last_read_seq);
}

// The alert summary stays on the native side: the page has no use for it.
void fields(json::Writer& w, const events::NewMessage& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("open", e.open);
  w.field("direct", e.direct);
  w.field("mentions_me", e.mentions_me);
  w.field("thread_root_id", e.thread_root_id);
  w.field("silent", e.silent);
  w.field("sound", e.sound);
}

void fields(json::Writer& w, const events::UploadProgress& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("client_msg_id", e.client_msg_id);
  w.field("sent_bytes", e.sent_bytes);
}

// total_bytes is null until the size is known, so a percentage can be worked out only from events
// that carry a number.
void fields(json::Writer& w, const events::DownloadProgress& e) {
  w.field("attachment_id", e.attachment_id);
  w.field("received_bytes", e.received_bytes);
  w.field("total_bytes", e.total_bytes);
}

void fields(json::Writer& w, const events::Pins& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("items", e.items);
}

void fields(json::Writer& w, const events::Scheduled& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("items", e.items);
}

void fields(json::Writer& w, const events::ScheduledFailed& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("code", e.code);
}

void fields(json::Writer& w, const events::Policy& e) {
  w.field("read_receipts", e.read_receipts);
  w.field("calls", e.calls);
  w.field("video_calls", e.video_calls);
  w.field("delete_window_seconds", e.delete_window_seconds);
  w.field("delete_chats_for_everyone", e.delete_chats_for_everyone);
  w.field("desktop_min_version", e.desktop_min_version);
  w.field("call_max_participants", e.call_max_participants);
}

void fields(json::Writer& w, const events::DevicePolicy& e) {
  w.field("app_lock_required", e.app_lock_required);
  w.field("push_preview_max", e.push_preview_max);
  w.field("save_to_device", e.save_to_device);
  w.field("screenshots_blocked", e.screenshots_blocked);
}

// null means that there is no edit window, which is a different answer from a window of 0 seconds.
void fields(json::Writer& w, const events::Limits& e) {
  w.field("edit_window_seconds", e.edit_window_seconds);
}

void fields(json::Writer& w, const events::UserUpdated& e) { w.field("user", e.user); }

void fields(json::Writer& w, const events::UsernameChanged& e) {
  w.field("username", e.username);
  w.field("previous_username", e.previous_username);
  w.field("by_admin", e.by_admin);
}

void fields(json::Writer& w, const events::Folders& e) { w.field("list", e.list); }

void fields(json::Writer& w, const events::Contacts& e) { w.field("items", e.items); }

void fields(json::Writer& w, const events::Blocks& e) { w.field("items", e.items); }

void fields(json::Writer& w, const events::Stickers& e) { w.field("mine", e.mine); }

void fields(json::Writer& w, const events::StickerImport& e) {
  w.field("done", e.done);
  w.field("total", e.total);
}

void fields(json::Writer& w, const events::Spaces& e) { w.field("items", e.items); }

void fields(json::Writer& w, const events::EncryptionHeld& e) {
  w.field("conversation_id", e.conversation_id);
  w.field("code", e.code);
}

// Has no conversation_id, unlike EncryptionHeld, because it concerns the whole account and not one
// chat.
void fields(json::Writer& w, const events::EncryptionLost& e) { w.field("code", e.code); }

void fields(json::Writer& w, const events::ComputerAdded& e) { w.field("device_id", e.device_id); }

// caller_name is left out here because it serves the native notification only.
void fields(json::Writer& w, const events::CallIncoming& e) {
  call_field(w, e.call);
  w.field("ring", e.ring);
}

void fields(json::Writer& w, const events::CallUpdated& e) {
  call_field(w, e.call);
  w.field("reason", e.reason);
  w.field("device_id", e.device_id);
}

void fields(json::Writer& w, const events::CallEnded& e) { call_field(w, e.call); }

// The kind written for this type is "call_keys", not a form of the type's own name.
void fields(json::Writer& w, const events::CallKeysChanged& e) { w.field("keys", e.keys); }

// starter_name and chat_title stay on the native side, as caller_name does for an incoming call.
void fields(json::Writer& w, const events::GroupCallStarted& e) {
  call_field(w, e.call);
  w.field("ring", e.ring);
  w.field("joined_count", e.joined_count);
  w.field("started_by", e.started_by);
  w.field("device_id", e.device_id);
  w.field("by_me", e.by_me);
}

void fields(json::Writer& w, const events::GroupCallUpdated& e) {
  call_field(w, e.call);
  w.field("joined_count", e.joined_count);
  w.field("reason", e.reason);
  w.field("user_id", e.user_id);
  w.field("device_id", e.device_id);
  w.field("by", e.by);
  w.field("sources", e.sources);
  w.field("about_me", e.about_me);
  w.field("this_device", e.this_device);
}

void fields(json::Writer& w, const events::GroupCallEnded& e) {
  call_field(w, e.call);
  w.field("joined_count", e.joined_count);
}

// One flag covers the whole list, so attachments that entered the cache and attachments that left
// it need two separate events.
void fields(json::Writer& w, const events::Cached& e) {
  w.field("attachment_ids", e.attachment_ids);
  w.field("cached", e.cached);
}

}  // namespace

// The view points at the kind's static text and not into the event, so it stays valid after the
// event is gone. The decay strips const and the reference from e's type, which is needed to name
// its static member.
std::string_view client_event_kind(const ClientEvent& event) {
  return std::visit([](const auto& e) { return std::decay_t<decltype(e)>::kind; }, event);
}

// Writes the bare value without a key; an object member's key has to be written by the caller.
void write_json(json::Writer& writer, ConnectionStatus status) {
  writer.value(json::enum_text(connection_texts, status));
}

void write_json(json::Writer& writer, const ClientEvent& event) {
  std::visit(
      [&](const auto& e) {
        writer.begin_object();
        // The kind goes first, ahead of the members, as the page's contract on field order asks.
        writer.field("kind", std::decay_t<decltype(e)>::kind);
        fields(writer, e);
        writer.end_object();
      },
      event);
}

// The text is built in a writer of its own and appended in one step, so an exception on the way,
// such as a failed allocation, leaves output as it was. What output already held is kept, and no
// separator is added: two calls in a row give {...}{...}.
void client_event_write(const ClientEvent& event, std::string& output) {
  json::Writer writer;
  write_json(writer, event);
  output.append(writer.take());
}

}  // namespace zelto::chat
