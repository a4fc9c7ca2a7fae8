// The page's event record: one golden case per kind with the exact bytes the page receives, in
// variant order, and the member rules the page relies on (nulls and empty lists never left out,
// signs on integers, the alert summary kept off the page).
//
// The page's own tests feed the same golden events to its stores, from the file
// tests/chat/records/client_events.json; the last test here fails when that file differs from
// what the writer produces. Rewrite it with:
//   ZELTO_WRITE_PAGE_EVENTS=1 build/tests/chat_records_tests --gtest_filter='*page_event_file*'

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/chat/client/client_event.hpp"
#include "core/json/json_writer.hpp"

#ifndef ZELTO_SOURCE_DIR
#error "ZELTO_SOURCE_DIR must name the source root"
#endif

namespace zelto::chat {
namespace {

using core::TypingAction;
using core::Uuid;

// Builders make small records from fixed ids, golden_cases pairs each event with its position,
// kind word and exact JSON, and the tests compare the writer's output with that table byte for
// byte. The same table feeds render_page_event_file, so one edited case changes both the writer
// check and the file the page's tests load. Shorter tables below cover what the golden cases leave
// out: absent values, outbox states and albums. The ids are macros rather than constants because
// the expected texts paste them between raw string literals at compile time. Nothing is shared
// between tests, as each one builds its own records.
#define CHAT "cccccccc-0000-4000-8000-000000000001"
#define USER "55555555-0000-4000-8000-000000000002"
#define MSG "aaaaaaaa-0000-4000-8000-000000000003"
#define CLIENT "77777777-0000-4000-8000-000000000004"
#define DEVICE "dddddddd-0000-4000-8000-000000000005"
#define PACK "99999999-0000-4000-8000-000000000006"
#define CALL_ID "eeeeeeee-0000-4000-8000-000000000007"

// Dereferences the parse result without checking it, so pass it well-formed UUID text such as the
// literals above. A typo in one of them does not show up as a neat test failure here.
Uuid id(std::string_view text) { return *Uuid::parse(text); }

// Renders a nested record for use inside an expected text. Where a golden case splices in this
// output, it pins the event's own members and their order around the record; a change in how a
// message or user itself is written alters both sides of the comparison and does not fail that
// case.
template <class T>
std::string json_of(const T& record) {
  return core::json::to_json(record);
}

// Sets a handful of members and leaves the rest at their defaults. Every call gives an equal
// record, which is why the text rendered once in golden_cases matches the separate copies placed
// in the messages, thread and pins events.
core::Message message() {
  core::Message m;
  m.id = id(MSG);
  m.conversation_id = id(CHAT);
  m.seq = 7;
  m.sender_id = id(USER);
  m.client_msg_id = id(CLIENT);
  m.body = "hi";
  m.created_at = "2026-01-02T03:04:05Z";
  return m;
}

core::User user() {
  core::User u;
  u.id = id(USER);
  u.username = "ana";
  u.display_name = "Ana";
  return u;
}

// Leaves most members unset on purpose of the row writer used below, which drops absent values
// instead of writing them as null.
core::ConversationSummary row() {
  core::ConversationSummary s;
  s.id = id(CHAT);
  s.title = "Team";
  return s;
}

// A call is carried as ready JSON text. The pasted pieces give
// {"id":"eeeeeeee-0000-4000-8000-000000000007","status":"ringing"}, and the expected events
// contain that text as an object without quotes or escapes around it, so it has to be valid JSON
// by itself.
core::Call call() { return core::Call{R"({"id":")" CALL_ID R"(","status":"ringing"})"}; }

// Borrows the message id for the sticker. The tests look at written text and not at identity, so
// the same id may stand in several roles within one event.
core::Sticker sticker() {
  core::Sticker s;
  s.id = id(MSG);
  s.pack_id = id(PACK);
  s.emoji = "x";
  s.content_type = "image/webp";
  return s;
}

struct Case {
  // The word expected both from client_event_kind and inside the JSON. It is a view, so give it a
  // string literal, which outlives the table; a view of a temporary string would dangle once
  // golden_cases returns.
  std::string_view kind;
  std::size_t index;  // the variant's position, which the emitters and the page share
  // Built from one of the events types, which selects the variant's alternative. That selection is
  // what index() reports when the table is checked.
  ClientEvent event;
  // Owned text, since many cases join it at run time from rendered records. In the literals a raw
  // piece ends just after an opening quote, the id macro follows, and the next piece starts with
  // the closing quote: ")" CHAT R"(" yields the quoted id.
  std::string expected;
};

// Builds the whole table anew on each call. Several values sit at the edge of their type:
// 18446744073709551615 is the largest unsigned 64-bit number and 4294967295 the largest unsigned
// 32-bit one, so a writer that went through a signed or narrower type would print something else.
// The call key bytes 0xfb 0xff split into the six-bit groups 62, 63 and 60, which gives "+/8=" and
// so pins the standard base64 alphabet with padding, not the URL variant.
std::vector<Case> golden_cases() {
  const std::string m = json_of(message());
  // Shared by the user_updated, contacts and blocks cases, which wrap the same user in different
  // members.
  const std::string u = json_of(user());
  // The page's row, without its absent values (core/records/conversation_summary.hpp).
  const std::string r = [] {
    // json_of is not used for the row, because the events write a summary through
    // conversation_summary_write. The lambda runs at once and keeps the writer local to this one
    // text.
    core::json::Writer w;
    core::conversation_summary_write(w, row());
    return w.take();
  }();

  core::Conversation details;
  details.id = id(CHAT);
  details.created_at = "2026-01-01T00:00:00Z";

  // Appears in draft_from_elsewhere as an object; the absent draft, written as null, is covered in
  // the table of absent values further down.
  core::Draft draft;
  draft.text = "later";
  draft.updated_at = "2026-01-02T00:00:00Z";

  core::Space space;
  space.id = id(PACK);
  space.name = "Eng";
  space.visibility = "open";
  space.created_at = "2026-01-01T00:00:00Z";

  // A single attachment is set and the album list stays empty, so the pending case expects a
  // filled "attachment" next to "attachments":[] and "sticker":null. The unset reply, send time
  // and thread root must likewise appear as null.
  OutboxEntry entry;
  entry.client_msg_id = id(CLIENT);
  entry.conversation_id = id(CHAT);
  entry.body = "on its way";
  entry.state = OutboxUploading{};
  // The three numbers are the size in bytes, the duration in milliseconds and the bytes sent so
  // far. They differ from one another, so two swapped members would show in the expected text.
  entry.attachment =
      OutboxAttachment{OutboxAttachmentKind::voice, "note.m4a", "audio/mp4", 2048, 3500, 1024};

  core::ScheduledMessage scheduled;
  scheduled.id = id(MSG);
  scheduled.conversation_id = id(CHAT);
  scheduled.client_msg_id = id(CLIENT);
  scheduled.send_at = "2026-02-01T09:00:00Z";
  // The status for a word not recognised is written as "unknown", not as "other", and the
  // scheduled case pins that spelling.
  scheduled.status = core::ScheduledStatus::other;
  scheduled.created_at = "2026-01-01T00:00:00Z";
  scheduled.updated_at = "2026-01-01T00:00:01Z";
  scheduled.body = "good morning";

  // Filled by position, so a member added or moved in Folder shifts what follows. In order: id,
  // position 2, pinned chats, name, icon, included types, included spaces, included chats,
  // excluded chats, then the muted, read and archived exclusions. The two empty lists must come
  // out as [], and the alternating flags true, false, true reveal a neighbouring pair written in
  // the wrong order.
  Folder folder{id(PACK), 2,  {id(CHAT)}, "Work", "briefcase", {"group"},
                {},       {}, {id(MSG)},  true,   false,       true};

  // Also filled by position. The count 1 is a member of its own beside the sticker list, so keep
  // the two in step when adding a sticker here.
  core::StickerPack pack{
      id(PACK), id(USER), "Cats",      core::PackVisibility::shared, false,
      "upload", 1,        {sticker()}, "2026-01-01T00:00:00Z",       "2026-01-02T00:00:00Z"};

  // Goes into the new_message event, yet the expected JSON for that case ends after "sound". Since
  // the comparison is exact, any of these three texts reaching the output fails the case.
  AlertSummary alert;
  alert.title = "Team";
  alert.sender_name = "Ana";
  alert.text = "secret words";

  // The raw text of the call, joined into the expected strings of the call events exactly as it
  // stands.
  const std::string call_text = call().json;

  // The numbers run from 0 to 43 in step with the variant's alternatives. An alternative inserted
  // in the middle moves every later one, so each following number here has to change with it; one
  // added at the end only needs a new case. Nothing in this table notices an alternative that has
  // no case, so add the case together with the event. Adjacent literals are joined before any + is
  // applied, which lets the pasted ids and the rendered strings mix in one expression.
  return {
      {"connection", 0, events::Connection{ConnectionStatus::online},
       R"({"kind":"connection","status":"online"})"},
      {"conversations", 1, events::Conversations{{row(), row()}},
       R"({"kind":"conversations","items":[)" + r + "," + r + "]}"},
      {"conversation", 2, events::Conversation{row()},
       R"({"kind":"conversation","item":)" + r + "}"},
      {"conversation_removed", 3, events::ConversationRemoved{id(CHAT)},
       R"({"kind":"conversation_removed","id":")" CHAT R"("})"},
      {"messages_hidden", 4, events::MessagesHidden{id(CHAT), {id(MSG), id(CLIENT)}},
       R"({"kind":"messages_hidden","conversation_id":")" CHAT R"(","ids":[")" MSG R"(",")" CLIENT
       R"("]})"},
      {"history_cleared", 5, events::HistoryCleared{id(CHAT), -3},
       R"({"kind":"history_cleared","conversation_id":")" CHAT R"(","cleared_seq":-3})"},
      {"details", 6, events::Details{details},
       R"({"kind":"details","conversation":)" + json_of(details) + "}"},
      {"messages", 7, events::Messages{id(CHAT), {message()}, true, false, true},
       R"({"kind":"messages","conversation_id":")" CHAT R"(","messages":[)" + m +
           R"(],"reset":true,"has_more_before":false,"has_more_after":true})"},
      {"pending", 8, events::Pending{id(CHAT), {entry}},
       R"({"kind":"pending","conversation_id":")" CHAT R"(","items":[{"client_msg_id":")" CLIENT
       R"(","conversation_id":")" CHAT R"(","body":"on its way","reply_to_id":null,)"
       R"("reply_quote":null,"silent":false,"no_preview":false,"send_at":null,)"
       R"("thread_root_id":null,"also_in_chat":false,"state":{"kind":"uploading"},)"
       R"("attachment":{"kind":"voice","filename":"note.m4a","content_type":"audio/mp4",)"
       R"("size_bytes":2048,"duration_ms":3500,"sent_bytes":1024},"attachments":[],)"
       R"("sticker":null}]})"},
      {"read", 9, events::Read{id(CHAT), id(USER), 12},
       R"({"kind":"read","conversation_id":")" CHAT R"(","user_id":")" USER R"(","seq":12})"},
      {"typing", 10, events::Typing{id(CHAT), id(USER), TypingAction::recording_voice},
       R"({"kind":"typing","conversation_id":")" CHAT R"(","user_id":")" USER
       R"(","action":"recording_voice"})"},
      {"presence", 11,
       events::Presence{id(USER), false, "2026-01-02T03:04:05Z", core::LastSeen::within_week},
       R"({"kind":"presence","user_id":")" USER
       R"(","online":false,"last_seen_at":"2026-01-02T03:04:05Z","last_seen":"within_week"})"},
      {"online", 12, events::Online{{id(USER)}}, R"({"kind":"online","user_ids":[")" USER R"("]})"},
      {"draft_from_elsewhere", 13, events::DraftFromElsewhere{id(CHAT), id(MSG), draft},
       R"({"kind":"draft_from_elsewhere","conversation_id":")" CHAT R"(","thread_root_id":")" MSG
       R"(","draft":)" +
           json_of(draft) + "}"},
      {"thread", 14, events::Thread{id(CHAT), message(), {}, false, true, false, true, 0},
       R"({"kind":"thread","conversation_id":")" CHAT R"(","root":)" + m +
           R"(,"messages":[],"reset":false,"has_more_before":true,"has_more_after":false,)"
           R"("following":true,"last_read_seq":0})"},
      {"thread_state", 15, events::ThreadState{id(CHAT), id(MSG), false, 9},
       R"({"kind":"thread_state","conversation_id":")" CHAT R"(","root_id":")" MSG
       R"(","following":false,"last_read_seq":9})"},
      {"new_message", 16,
       events::NewMessage{id(CHAT), true, false, true, std::nullopt, false, "ping", alert},
       R"({"kind":"new_message","conversation_id":")" CHAT
       R"(","open":true,"direct":false,"mentions_me":true,"thread_root_id":null,)"
       R"("silent":false,"sound":"ping"})"},
      {"upload_progress", 17, events::UploadProgress{id(CHAT), id(CLIENT), 18446744073709551615u},
       R"({"kind":"upload_progress","conversation_id":")" CHAT R"(","client_msg_id":")" CLIENT
       R"(","sent_bytes":18446744073709551615})"},
      {"download_progress", 18, events::DownloadProgress{id(MSG), 10, 4096},
       R"({"kind":"download_progress","attachment_id":")" MSG
       R"(","received_bytes":10,"total_bytes":4096})"},
      {"pins", 19, events::Pins{id(CHAT), {message()}},
       R"({"kind":"pins","conversation_id":")" CHAT R"(","items":[)" + m + "]}"},
      {"scheduled", 20, events::Scheduled{id(CHAT), {scheduled}},
       R"({"kind":"scheduled","conversation_id":")" CHAT R"(","items":[{"id":")" MSG
       R"(","conversation_id":")" CHAT R"(","client_msg_id":")" CLIENT
       R"(","kind":"text","body":"good morning","reply_to_id":null,"reply_quote":null,)"
       R"("attachments":[],"silent":false,"link_preview":true,)"
       R"("send_at":"2026-02-01T09:00:00Z","hold":false,"status":"unknown",)"
       R"("failure_code":null,"message_id":null,"created_at":"2026-01-01T00:00:00Z",)"
       R"("updated_at":"2026-01-01T00:00:01Z","thread_root_id":null}]})"},
      {"scheduled_failed", 21, events::ScheduledFailed{id(CHAT), "network.offline"},
       R"({"kind":"scheduled_failed","conversation_id":")" CHAT R"(","code":"network.offline"})"},
      {"policy", 22, events::Policy{true, true, false, 86400, true, "1.4.0", 4294967295u},
       R"({"kind":"policy","read_receipts":true,"calls":true,"video_calls":false,)"
       R"("delete_window_seconds":86400,"delete_chats_for_everyone":true,)"
       R"("desktop_min_version":"1.4.0","call_max_participants":4294967295})"},
      {"device_policy", 23, events::DevicePolicy{true, PushPreviewLevel::name, false, true},
       R"({"kind":"device_policy","app_lock_required":true,"push_preview_max":"name",)"
       R"("save_to_device":false,"screenshots_blocked":true})"},
      {"limits", 24, events::Limits{std::nullopt},
       R"({"kind":"limits","edit_window_seconds":null})"},
      {"user_updated", 25, events::UserUpdated{user()},
       R"({"kind":"user_updated","user":)" + u + "}"},
      {"username_changed", 26, events::UsernameChanged{"ana.b", "ana", true},
       R"({"kind":"username_changed","username":"ana.b","previous_username":"ana",)"
       R"("by_admin":true})"},
      {"folders", 27, events::Folders{FolderList{5, {folder}}},
       R"({"kind":"folders","list":{"version":5,"folders":[{"id":")" PACK
       R"(","position":2,"pinned_chat_ids":[")" CHAT
       R"("],"name":"Work","icon":"briefcase","include_types":["group"],"include_spaces":[],)"
       R"("include_chat_ids":[],"exclude_chat_ids":[")" MSG
       R"("],"exclude_muted":true,"exclude_read":false,"exclude_archived":true}]}})"},
      {"contacts", 28, events::Contacts{{Contact{user(), ContactSource::chat, "2026-01-03"}}},
       R"({"kind":"contacts","items":[{"user":)" + u +
           R"(,"source":"chat","added_at":"2026-01-03"}]})"},
      {"blocks", 29, events::Blocks{{BlockedPerson{user(), "2026-01-04"}}},
       R"({"kind":"blocks","items":[{"user":)" + u + R"(,"blocked_at":"2026-01-04"}]})"},
      {"stickers", 30, events::Stickers{MyStickers{{id(PACK)}, {pack}}},
       R"({"kind":"stickers","mine":{"picker":[")" PACK R"("],"packs":[{"id":")" PACK
       R"(","owner_id":")" USER
       R"(","title":"Cats","visibility":"shared","company":false,"source":"upload",)"
       R"("sticker_count":1,"stickers":[)" +
           json_of(sticker()) +
           R"(],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-02T00:00:00Z"}]}})"},
      {"sticker_import", 31, events::StickerImport{3, 10},
       R"({"kind":"sticker_import","done":3,"total":10})"},
      {"spaces", 32, events::Spaces{{space}},
       R"({"kind":"spaces","items":[)" + json_of(space) + "]}"},
      {"encryption_held", 33, events::EncryptionHeld{id(CHAT), "e2e.not_ready"},
       R"({"kind":"encryption_held","conversation_id":")" CHAT R"(","code":"e2e.not_ready"})"},
      {"encryption_lost", 34, events::EncryptionLost{"e2e.reset"},
       R"({"kind":"encryption_lost","code":"e2e.reset"})"},
      {"computer_added", 35, events::ComputerAdded{id(DEVICE)},
       R"({"kind":"computer_added","device_id":")" DEVICE R"("})"},
      {"call_incoming", 36, events::CallIncoming{call(), true},
       R"({"kind":"call_incoming","call":)" + call_text + R"(,"ring":true})"},
      {"call_updated", 37, events::CallUpdated{call(), "answered", std::nullopt},
       R"({"kind":"call_updated","call":)" + call_text +
           R"(,"reason":"answered","device_id":null})"},
      {"call_ended", 38, events::CallEnded{call()},
       R"({"kind":"call_ended","call":)" + call_text + "}"},
      {"call_keys", 39,
       events::CallKeysChanged{
           core::CallKeys{id(CALL_ID), 2, 1, {core::CallKeyEntry{USER ":a", {0xfb, 0xff}}}}},
       R"({"kind":"call_keys","keys":{"call_id":")" CALL_ID
       R"(","epoch":2,"key_index":1,"keys":[{"identity":")" USER R"(:a","key":"+/8="}]}})"},
      {"group_call_started", 40,
       events::GroupCallStarted{call(), false, 2, id(USER), std::nullopt, true},
       R"({"kind":"group_call_started","call":)" + call_text +
           R"(,"ring":false,"joined_count":2,"started_by":")" USER
           R"(","device_id":null,"by_me":true})"},
      {"group_call_updated", 41,
       events::GroupCallUpdated{call(),
                                3,
                                GroupCallReason::ring_ended,
                                id(USER),
                                id(DEVICE),
                                std::nullopt,
                                {CallSource::microphone, CallSource::screen_share},
                                false,
                                true},
       R"({"kind":"group_call_updated","call":)" + call_text +
           R"(,"joined_count":3,"reason":"ring_ended","user_id":")" USER R"(","device_id":")" DEVICE
           R"(","by":null,"sources":["microphone","screen_share"],"about_me":false,)"
           R"("this_device":true})"},
      {"group_call_ended", 42, events::GroupCallEnded{call(), 0},
       R"({"kind":"group_call_ended","call":)" + call_text + R"(,"joined_count":0})"},
      {"cached", 43, events::Cached{{id(MSG)}, false},
       R"({"kind":"cached","attachment_ids":[")" MSG R"("],"cached":false})"},
  };
}

TEST(ClientEvent, writes_every_kind_flat_with_its_fields_in_order) {
  for (const Case& c : golden_cases()) {
    SCOPED_TRACE(std::string(c.kind));
    // Checked apart from the text, because reordering the alternatives changes the index while the
    // JSON stays the same.
    EXPECT_EQ(c.event.index(), c.index);
    EXPECT_EQ(client_event_kind(c.event), c.kind);
    // Declared inside the loop because the writer appends. A buffer shared by the cases would hold
    // the first event in front of the second and fail from there on.
    std::string text;
    client_event_write(c.event, text);
    EXPECT_EQ(text, c.expected);
  }
}

// The first write must keep the leading bracket and the second must keep everything before it. The
// expected text has no closing bracket, as neither the writer nor the test adds one.
TEST(ClientEvent, appends_to_what_the_buffer_already_holds) {
  std::string text = "[";
  client_event_write(events::Connection{ConnectionStatus::offline}, text);
  text += ",";
  client_event_write(events::Connection{ConnectionStatus::connecting}, text);
  EXPECT_EQ(text, R"([{"kind":"connection","status":"offline"},)"
                  R"({"kind":"connection","status":"connecting"})");
}

// Starts from an empty buffer, so the result is exactly one event with nothing around it.
std::string text_of(const ClientEvent& event) {
  std::string text;
  client_event_write(event, text);
  return text;
}

// The same kind carries the same members whatever its values, absent ones as null or [].
TEST(ClientEvent, absent_values_are_written_never_left_out) {
  struct Row {
    // A label for the failure message; several rows share a kind with a golden case, so the kind
    // alone would not tell them apart.
    const char* what;
    ClientEvent event;
    std::string expected;
  };
  // Empty braces stand for an absent optional and must give null. The group call sets three
  // members and leaves the others to their defaults, which must give nulls, an empty list and
  // false flags. The lowest 64-bit number is spelled as -9223372036854775807 - 1 because
  // 9223372036854775808 does not fit a signed 64-bit literal and the minus applies only
  // afterwards. A call whose text is empty must give null, since otherwise nothing would follow
  // "call": and the event would not parse.
  const std::vector<Row> rows{
      {"size not known yet", events::DownloadProgress{id(MSG), 0, std::nullopt},
       R"({"kind":"download_progress","attachment_id":")" MSG
       R"(","received_bytes":0,"total_bytes":null})"},
      {"unknown follow state and read mark", events::ThreadState{id(CHAT), id(MSG), {}, {}},
       R"({"kind":"thread_state","conversation_id":")" CHAT R"(","root_id":")" MSG
       R"(","following":null,"last_read_seq":null})"},
      {"edit window present", events::Limits{-1}, R"({"kind":"limits","edit_window_seconds":-1})"},
      {"group call without sources", events::GroupCallUpdated{call(), 1, GroupCallReason::other},
       R"({"kind":"group_call_updated","call":)" + call().json +
           R"(,"joined_count":1,"reason":"other","user_id":null,"device_id":null,"by":null,)"
           R"("sources":[],"about_me":false,"this_device":false})"},
      {"offline without a bucket", events::Presence{id(USER), true, {}, {}},
       R"({"kind":"presence","user_id":")" USER
       R"(","online":true,"last_seen_at":null,"last_seen":null})"},
      {"no draft any more", events::DraftFromElsewhere{id(CHAT), {}, {}},
       R"({"kind":"draft_from_elsewhere","conversation_id":")" CHAT
       R"(","thread_root_id":null,"draft":null})"},
      {"negative read mark", events::Read{id(CHAT), id(USER), -9223372036854775807 - 1},
       R"({"kind":"read","conversation_id":")" CHAT R"(","user_id":")" USER
       R"(","seq":-9223372036854775808})"},
      {"call without text stays valid", events::CallEnded{core::Call{}},
       R"({"kind":"call_ended","call":null})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(text_of(row.event), row.expected);
  }
}

TEST(ClientEvent, outbox_states_carry_only_their_kind_and_a_failure_its_code) {
  struct Row {
    // Declared as the common state type and not as the single alternatives, so json_of goes
    // through the writer that has to pick the right kind word.
    OutboxState state;
    std::string expected;
  };
  const std::vector<Row> rows{
      {OutboxUploading{}, R"({"kind":"uploading"})"},
      {OutboxSending{}, R"({"kind":"sending"})"},
      {OutboxWaiting{}, R"({"kind":"waiting"})"},
      {OutboxFailed{"message.too_long"}, R"({"kind":"failed","code":"message.too_long"})"},
  };
  for (const Row& row : rows) EXPECT_EQ(json_of(row.state), row.expected);
}

// Complements the pending golden case: here the single attachment is absent and the album,
// sticker, reply, send time and thread root are present. The body is left unset and must still be
// written, as an empty string.
TEST(ClientEvent, outbox_entry_writes_album_and_sticker_in_place) {
  OutboxEntry entry;
  entry.client_msg_id = id(CLIENT);
  entry.conversation_id = id(CHAT);
  entry.reply_to_id = id(MSG);
  entry.reply_quote = "you said";
  entry.silent = true;
  entry.send_at = "2026-03-01T08:00:00Z";
  entry.thread_root_id = id(MSG);
  entry.also_in_chat = true;
  entry.state = OutboxFailed{"network.offline"};
  // Two items with different sizes, one with nothing sent and one fully sent, so the test sees
  // that list order is kept and that 0 sent bytes is written as 0 while the missing duration
  // becomes null.
  entry.attachments = {{OutboxAttachmentKind::file, "a.png", "image/png", 1, std::nullopt, 0},
                       {OutboxAttachmentKind::file, "b.png", "image/png", 2, std::nullopt, 2}};
  entry.sticker = sticker();
  EXPECT_EQ(json_of(entry),
            R"({"client_msg_id":")" CLIENT R"(","conversation_id":")" CHAT
            R"(","body":"","reply_to_id":")" MSG R"(","reply_quote":"you said","silent":true,)"
            R"("no_preview":false,"send_at":"2026-03-01T08:00:00Z","thread_root_id":")" MSG
            R"(","also_in_chat":true,"state":{"kind":"failed","code":"network.offline"},)"
            R"("attachment":null,"attachments":[{"kind":"file","filename":"a.png",)"
            R"("content_type":"image/png","size_bytes":1,"duration_ms":null,"sent_bytes":0},)"
            R"({"kind":"file","filename":"b.png","content_type":"image/png","size_bytes":2,)"
            R"("duration_ms":null,"sent_bytes":2}],"sticker":)" +
                json_of(sticker()) + "}");
}

// Covers connecting and offline; the online word is compared by the first golden case.
TEST(ClientEvent, connection_writes_each_status) {
  EXPECT_EQ(text_of(events::Connection{ConnectionStatus::connecting}),
            R"({"kind":"connection","status":"connecting"})");
  EXPECT_EQ(text_of(events::Connection{ConnectionStatus::offline}),
            R"({"kind":"connection","status":"offline"})");
}

// One event a line, in variant order, so a change of the record shows as a change of its line.
std::string render_page_event_file() {
  // The wrapper is written by hand so that the layout stays one event a line, which a plain JSON
  // writer would not give.
  std::string out =
      "{\n  \"generatedBy\": \"tests/chat/records/client_event_test.cpp\",\n"
      "  \"events\": [\n";
  const std::vector<Case> cases = golden_cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Renders the event again instead of copying the case's expected text, so the file holds what
    // the writer really produces even while a golden case is failing.
    out += "    " + text_of(cases[i].event);
    // JSON allows no comma after the last element. With 44 cases, the lines for i from 0 to 42 end
    // in a comma and the line for i = 43 does not.
    out += i + 1 < cases.size() ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

// Runs in two modes. Normally it only reads the file and compares; with the variable set to 1 it
// first replaces the file and then does the same comparison on what was stored.
TEST(ClientEvent, page_event_file_holds_the_golden_events_as_written) {
  const std::filesystem::path path =
      std::filesystem::path(ZELTO_SOURCE_DIR) / "tests/chat/records/client_events.json";
  const std::string expected = render_page_event_file();
  const char* write = std::getenv("ZELTO_WRITE_PAGE_EVENTS");
  // The null test must come first, because getenv returns null for an unset variable and a
  // string_view must not be built from null. Values other than exactly "1", such as "true" or an
  // empty one, leave the file untouched.
  if (write != nullptr && std::string_view(write) == "1") {
    // Binary mode keeps line ends as \n on platforms that would translate them, as the comparison
    // below is by byte. Truncation removes the tail of a longer earlier file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << "cannot write " << path;
    out << expected;
    // Closing flushes the buffered text, so a failed write, for example on a full disk, is visible
    // in the stream state tested next. Without it, the failure would surface in the destructor,
    // after the check.
    out.close();
    ASSERT_TRUE(out) << "writing " << path << " failed";
  }
  // Opened after the writing stream is closed, so a rewriting run reads complete content. A
  // missing file needs no branch of its own: nothing is read, the text stays empty and the
  // comparison fails with the hint below.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream actual;
  actual << in.rdbuf();
  // Compares with == inside EXPECT_TRUE so that a mismatch prints the path and the command to run,
  // not both whole files.
  EXPECT_TRUE(actual.str() == expected)
      << path << " is out of date with the event writer; rewrite it with "
      << "ZELTO_WRITE_PAGE_EVENTS=1 (see this file's opening comment).";
}

}  // namespace
}  // namespace zelto::chat
