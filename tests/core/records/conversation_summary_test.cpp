// The chat-list row with its settings and draft: the whole-record default of the settings,
// defaults versus null, nested records that must read, and the 22-key form the page receives.

#include "core/records/conversation_summary.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_writer.hpp"
#include "core/records/message.hpp"
#include "core/records/user.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

// The writer's own text of a record given as JSON, so that nested records can be compared byte
// for byte without restating their writers here.
template <class T>
std::string canonical(const JsonObject& object) {
  // A fixture that does not read is reported here, and the empty string lets the caller go on to
  // its own comparison, which then fails as well.
  auto record = json::read_document<T>(object.text());
  EXPECT_TRUE(record.ok()) << object.text();
  return record.ok() ? json::to_json(*record) : std::string();
}

// Exactly the six required keys. Values are raw JSON text, so "12" is the number 12 and a JSON
// string needs its own quotes. The object is const and shared by the tests: set and without hand
// back a changed object to use and leave this one as it is.
const JsonObject minimal_row{
    {"id", quote(id_a)},     {"kind", R"("dm")"},   {"last_seq", "12"},
    {"last_read_seq", "10"}, {"unread_count", "2"}, {"muted", "false"},
};

// Both values differ from the defaults ("default" and true), so a test can tell settings that were
// read from settings that were filled in.
const JsonObject settings_object{{"sound", R"("ping")"}, {"mention_alerts", "false"}};

const JsonObject draft_object{{"text", R"("half a thought")"},
                              {"updated_at", R"("2024-05-01T10:00:00Z")"}};

// In declaration order, every value in its writer's form: reading and writing it gives it back.
JsonObject full_row() {
  // A new field must be added here at its declared place, or the byte comparison of the full row
  // fails. No value at row level is null, false counts only inside nested records, and encrypted
  // and large are true; the page's form would leave such absent or false values out. Several
  // values sit at an edge: last_seq and member_count are the largest their 64-bit and 32-bit
  // fields hold, last_read_seq and pinned_position are negative, and the draft's time is no time
  // at all.
  return JsonObject{
      {"id", quote(id_a)},
      {"kind", R"("channel")"},
      {"encrypted", "true"},
      {"title", R"("Releases")"},
      {"other_user", canonical<User>(user_object)},
      {"last_seq", "9223372036854775807"},
      {"last_read_seq", "-3"},
      {"last_rev", "88"},
      {"unread_count", "5"},
      {"muted", "true"},
      {"settings",
       R"({"muted_until":"9999-12-31T23:59:59Z","sound":"glass","mention_alerts":false,)"
       R"("pinned_at":"2024-05-02T08:00:00Z","pinned_position":-2,)"
       R"("archived_at":"2024-05-03T08:00:00Z","marked_unread":true})"},
      {"draft", R"({"thread_root_id":")" + std::string(id_b) +
                    R"(","text":"draft \u0001",)"
                    R"("reply_to_id":")" +
                    std::string(id_c) +
                    R"(","reply_quote":"q",)"
                    R"("updated_at":"not a time"})"},
      {"scheduled_count", "3"},
      {"last_message", canonical<Message>(message_object)},
      {"last_message_at", R"("2024-05-01T10:00:00Z")"},
      {"member_count", "2147483647"},
      {"large", "true"},
      {"channel", canonical<ChannelInfo>(channel_object.set("topic", R"("t")"))},
      {"photo", photo_object.text()},
      {"cleared_seq", "4"},
      {"moderation",
       R"({"permissions":{"send":"admins","add_members":"everyone","edit_info":"everyone",)"
       R"("pin":"admins"},"slow_mode_seconds":60,"is_owner":false,"can_moderate":false,)"
       R"("can_send":false,"restricted_until":null,"next_send_at":"2024-05-01T10:01:00Z"})"},
      {"request", R"({"state":"pending","by_user_id":")" + std::string(id_b) + R"("})"},
  };
}

TEST(ChatSettingsRecord, default_settings_are_unmuted_default_sound_with_mention_alerts) {
  // The sound is the text "default", not an absent value, because the field is required and has no
  // none state.
  ChatSettings settings = chat_settings_default();
  EXPECT_EQ(settings.muted_until, std::nullopt);
  EXPECT_EQ(settings.sound, "default");
  EXPECT_TRUE(settings.mention_alerts);
  EXPECT_EQ(settings.pinned_at, std::nullopt);
  EXPECT_EQ(settings.pinned_position, std::nullopt);
  EXPECT_EQ(settings.archived_at, std::nullopt);
  EXPECT_FALSE(settings.marked_unread);
}

TEST(ChatSettingsRecord, sound_and_mention_alerts_are_required_inside_an_object) {
  // Each edit names a key, its new JSON text (nullopt takes the key out) and whether the read must
  // then succeed. Every edit starts again from the base object; otherwise the removed
  // mention_alerts would make the later good cases fail. Times accept any string but no number, so
  // "forever-ish" reads and 0 does not. For pinned_position 2147483648 is one past the signed
  // 32-bit range, and 1.0 is refused for its form although its value is whole.
  const Edit edits[] = {
      {"sound", std::nullopt, false},
      {"sound", "null", false},
      {"sound", R"("anything-else")", true},
      {"mention_alerts", std::nullopt, false},
      {"mention_alerts", "null", false},
      {"muted_until", "null", true},
      {"muted_until", R"("forever-ish")", true},
      {"muted_until", "0", false},
      {"pinned_position", "2147483648", false},
      {"pinned_position", "-2147483648", true},
      {"pinned_position", "1.0", false},
      {"pinned_position", "null", true},
      {"archived_at", "true", false},
      {"marked_unread", "null", false},
  };
  expect_edits<ChatSettings>(settings_object, edits);

  // The object has no marked_unread and reads it as false, while the edit above that sets it to
  // null is refused: absent and null are different things for a field with a default.
  auto settings = json::read_document<ChatSettings>(settings_object.text());
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ(settings->sound, "ping");
  EXPECT_FALSE(settings->mention_alerts);
  EXPECT_FALSE(settings->marked_unread);
  EXPECT_EQ(json::to_json(*settings),
            R"({"muted_until":null,"sound":"ping","mention_alerts":false,"pinned_at":null,)"
            R"("pinned_position":null,"archived_at":null,"marked_unread":false})");
}

TEST(DraftRecord, text_and_saved_time_are_required_and_a_null_thread_is_the_chats_own) {
  // Ids are parsed and times are not: "root" is refused as a thread id, while "whenever" is
  // accepted as updated_at. An empty text still counts as present.
  const Edit edits[] = {
      {"text", std::nullopt, false},       {"text", R"("")", true},
      {"updated_at", std::nullopt, false}, {"updated_at", R"("whenever")", true},
      {"thread_root_id", "null", true},    {"thread_root_id", R"("root")", false},
      {"reply_to_id", "null", true},       {"reply_to_id", "1", false},
      {"reply_quote", "null", true},
  };
  expect_edits<Draft>(draft_object, edits);

  // The thread is given as null and reply_to_id is not given at all; both end up as none and are
  // written as null, so the text written back does not show which it was.
  auto draft = json::read_document<Draft>(draft_object.set("thread_root_id", "null").text());
  ASSERT_TRUE(draft.ok());
  EXPECT_EQ(draft->thread_root_id, std::nullopt);
  EXPECT_EQ(json::to_json(*draft),
            R"({"thread_root_id":null,"text":"half a thought","reply_to_id":null,)"
            R"("reply_quote":null,"updated_at":"2024-05-01T10:00:00Z"})");
}

TEST(ConversationSummaryRecord, row_without_settings_takes_the_default_settings) {
  auto row = conversation_summary_read(minimal_row.text());
  ASSERT_TRUE(row.ok()) << row.error().message;
  EXPECT_EQ(row->settings, chat_settings_default());

  // A settings object that is present is taken by its own content. Were it overlaid by the
  // defaults, the sound would be "default" and the alerts true.
  auto with_settings =
      conversation_summary_read(minimal_row.set("settings", settings_object.text()).text());
  ASSERT_TRUE(with_settings.ok());
  EXPECT_EQ(with_settings->settings.sound, "ping");
  EXPECT_FALSE(with_settings->settings.mention_alerts);
}

TEST(ConversationSummaryRecord, minimal_row_reads_with_every_default_and_none) {
  // The six given values come first, then the fields that fall back to false or zero, then those
  // that become none. A new field belongs in one of the last two groups unless it is required.
  auto row = conversation_summary_read(minimal_row.text());
  ASSERT_TRUE(row.ok()) << row.error().message;
  // Compared as a parsed id, so the check does not depend on how the id is spelled in text.
  EXPECT_EQ(row->id, *Uuid::parse(id_a));
  EXPECT_EQ(row->kind, ConversationKind::dm);
  EXPECT_EQ(row->last_seq, 12);
  EXPECT_EQ(row->last_read_seq, 10);
  EXPECT_EQ(row->unread_count, 2);
  EXPECT_FALSE(row->muted);
  EXPECT_FALSE(row->encrypted);
  EXPECT_FALSE(row->large);
  EXPECT_EQ(row->last_rev, 0);
  EXPECT_EQ(row->scheduled_count, 0);
  EXPECT_EQ(row->member_count, 0);
  EXPECT_EQ(row->cleared_seq, 0);
  EXPECT_EQ(row->title, std::nullopt);
  EXPECT_EQ(row->other_user, std::nullopt);
  EXPECT_EQ(row->draft, std::nullopt);
  EXPECT_EQ(row->last_message, std::nullopt);
  EXPECT_EQ(row->last_message_at, std::nullopt);
  EXPECT_EQ(row->channel, std::nullopt);
  EXPECT_EQ(row->photo, std::nullopt);
  EXPECT_EQ(row->moderation, std::nullopt);
  EXPECT_EQ(row->request, std::nullopt);
}

TEST(ConversationSummaryRecord, presence_and_range_of_each_field) {
  // The minimal row already lacks the defaulted and optional keys, so its plain read covers their
  // absence and the edits only need to try null. "Saved" passes because an unknown kind reads as
  // other. 9223372036854775808 is one past the signed 64-bit range. 1e3 is a whole number, 1000,
  // but the exponent form is refused, as is a number in quotes.
  const Edit edits[] = {
      // required
      {"id", std::nullopt, false},
      {"kind", std::nullopt, false},
      {"last_seq", std::nullopt, false},
      {"last_read_seq", std::nullopt, false},
      {"unread_count", std::nullopt, false},
      {"muted", std::nullopt, false},
      {"muted", "null", false},
      {"kind", R"("Saved")", true},
      {"kind", "null", false},
      // defaulted: null is not the default
      {"settings", "null", false},
      {"encrypted", "null", false},
      {"large", "null", false},
      {"last_rev", "null", false},
      {"scheduled_count", "null", false},
      {"member_count", "null", false},
      {"cleared_seq", "null", false},
      // optional: null is none
      {"title", "null", true},
      {"other_user", "null", true},
      {"draft", "null", true},
      {"last_message", "null", true},
      {"last_message_at", "null", true},
      {"channel", "null", true},
      {"photo", "null", true},
      {"moderation", "null", true},
      {"request", "null", true},
      // ranges and number forms
      {"member_count", "2147483648", false},
      {"member_count", "-2147483648", true},
      {"last_seq", "9223372036854775807", true},
      {"last_seq", "9223372036854775808", false},
      {"unread_count", "1.0", false},
      {"unread_count", "1e3", false},
      {"unread_count", R"("1")", false},
      // times are kept as text
      {"last_message_at", R"("no time at all")", true},
      {"last_message_at", "0", false},
  };
  expect_edits<ConversationSummary>(minimal_row, edits);
}

TEST(ConversationSummaryRecord, nested_records_must_read_when_present) {
  // One bad nested record fails the whole row; it is not dropped or replaced by a default. An
  // empty settings object is therefore an error, although leaving the key out is fine. The message
  // kind "TEXT" fails, unlike an unknown conversation kind, which becomes other. Moderation needs
  // its permissions key, but the object under it may be empty, and a request needs more than its
  // by_user_id.
  const Edit edits[] = {
      {"settings", settings_object.without("sound").text(), false},
      {"settings", settings_object.without("mention_alerts").text(), false},
      {"settings", settings_object.repeat("sound").text(), false},
      {"settings", "{}", false},
      {"draft", draft_object.text(), true},
      {"draft", draft_object.without("updated_at").text(), false},
      {"draft", draft_object.without("text").text(), false},
      {"other_user", user_object.text(), true},
      {"other_user", user_object.without("display_name").text(), false},
      {"last_message", message_object.text(), true},
      {"last_message", message_object.set("kind", R"("TEXT")").text(), false},
      {"channel", channel_object.text(), true},
      {"channel", channel_object.without("posting_policy").text(), false},
      {"photo", photo_object.without("updated_at").text(), false},
      {"moderation", R"({"permissions":{}})", true},
      {"moderation", R"({})", false},
      {"request", R"({"by_user_id":")" + std::string(id_b) + R"("})", false},
  };
  expect_edits<ConversationSummary>(minimal_row, edits);
}

TEST(ConversationSummaryRecord, every_key_once_and_unknown_keys_skipped) {
  // The full row is the base because it holds all 22 keys; a key missing from it would go untested
  // here.
  expect_keys_once_and_unknown_skipped<ConversationSummary>(full_row());
}

TEST(ConversationSummaryRecord, read_failure_names_the_problem) {
  // Only the field's name is looked for, so the wording of the message can change without touching
  // this test.
  auto row = conversation_summary_read(minimal_row.without("unread_count").text());
  ASSERT_FALSE(row.ok());
  EXPECT_NE(row.error().message.find("unread_count"), std::string::npos) << row.error().message;
  // The text must hold one value and nothing after it, so a second object behind a good row is an
  // error.
  EXPECT_FALSE(conversation_summary_read(minimal_row.text() + " {}").ok());
  // Brackets do not mean a list of rows: an array is the positional form of one row, so the object
  // stands where the id is expected.
  EXPECT_FALSE(conversation_summary_read("[" + minimal_row.text() + "]").ok());
}

// The local copy's form: every key, absent values as null.
TEST(ConversationSummaryRecord, minimal_row_is_written_with_22_keys_and_nulls) {
  auto row = conversation_summary_read(minimal_row.text());
  ASSERT_TRUE(row.ok());
  // There are two writers for a row: write_json gives this complete form,
  // conversation_summary_write the shorter one for the page.
  json::Writer writer;
  write_json(writer, *row);
  EXPECT_EQ(writer.take(),
            R"({"id":")" + std::string(id_a) +
                R"(","kind":"dm","encrypted":false,"title":null,"other_user":null,"last_seq":12,)"
                R"("last_read_seq":10,"last_rev":0,"unread_count":2,"muted":false,)"
                R"("settings":{"muted_until":null,"sound":"default","mention_alerts":true,)"
                R"("pinned_at":null,"pinned_position":null,"archived_at":null,)"
                R"("marked_unread":false},"draft":null,"scheduled_count":0,"last_message":null,)"
                R"("last_message_at":null,"member_count":0,"large":false,"channel":null,)"
                R"("photo":null,"cleared_seq":0,"moderation":null,"request":null})");
}

// The page's form leaves out the row's absent values, writes the records the row shares with
// other events (settings among them) whole, and of the last message only what the row shows.
TEST(ConversationSummaryRecord, minimal_row_goes_to_the_page_without_its_absent_values) {
  auto row = conversation_summary_read(minimal_row.text());
  ASSERT_TRUE(row.ok());
  // Takes a new writer for each call, so no text carries over from one case to the next.
  auto page_text = [](const ConversationSummary& r) {
    json::Writer writer;
    conversation_summary_write(writer, r);
    return writer.take();
  };
  // Eleven of the 22 keys remain. The nine values that are none go, and so do encrypted and large
  // when false, yet muted is written as false and the counters as 0. The nulls inside settings
  // stay, because that record is written whole.
  EXPECT_EQ(page_text(*row),
            R"({"id":")" + std::string(id_a) +
                R"(","kind":"dm","last_seq":12,"last_read_seq":10,"last_rev":0,"unread_count":2,)"
                R"("muted":false,"settings":{"muted_until":null,"sound":"default",)"
                R"("mention_alerts":true,"pinned_at":null,"pinned_position":null,)"
                R"("archived_at":null,"marked_unread":false},"scheduled_count":0,)"
                R"("member_count":0,"cleared_seq":0})");

  // Takes the message out of the full row, so the ids in the expected text below are those of the
  // shared message fixture.
  Message text = *conversation_summary_read(full_row().text())->last_message;
  // A deleted message has no body and carries the time and the person of the deletion. On the page
  // the body key then disappears and the two deletion keys take its place.
  Message deleted = text;
  deleted.body.reset();
  deleted.deleted_at = "2024-05-01T10:05:00Z";
  deleted.deleted_by = text.sender_id;
  // The four keys that both cases share, left open at the end so that each case adds its own keys
  // and the closing brace.
  const std::string head = R"({"id":"6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f","seq":7,)"
                           R"("sender_id":"3b241101-e2bb-4255-8caf-4136c566a962","kind":"text",)";
  const struct {
    const char* what;
    Message message;
    std::string expected;
  } cases[] = {
      {"a text", text, head + R"("body":"hello"})"},
      {"a deleted message", deleted,
       head + R"("deleted_at":"2024-05-01T10:05:00Z",)"
              R"("deleted_by":"3b241101-e2bb-4255-8caf-4136c566a962"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies the minimal row each time, so the only thing that differs between cases is the last
    // message.
    ConversationSummary with_last = *row;
    with_last.last_message = c.message;
    const std::string written = page_text(with_last);
    // The closing quote and the colon are part of the search text, so it cannot match
    // "last_message_at".
    const std::string key = R"("last_message":)";
    const auto at = written.find(key);
    // Must stop the test here: npos plus the 15 characters of the key would wrap round to 14, and
    // the comparison would run against an unrelated part of the text.
    ASSERT_NE(at, std::string::npos) << written;
    // Only as many characters as expected are cut out, but the expected text ends in the closing
    // brace. A further key after "hello" would put a comma where the brace should be and fail the
    // check.
    EXPECT_EQ(written.substr(at + key.size(), c.expected.size()), c.expected) << written;
  }
}

// The local copy's form gives the row back byte for byte; the page's, of a row that holds every
// value, differs from it only in the last message.
TEST(ConversationSummaryRecord, full_row_is_written_back_in_both_forms) {
  const JsonObject row_object = full_row();
  auto row = conversation_summary_read(row_object.text());
  ASSERT_TRUE(row.ok()) << row.error().message;
  json::Writer writer;
  write_json(writer, *row);
  std::string written = writer.take();
  // Equality of bytes covers key order, number form and escapes, which comparing two records would
  // not show.
  EXPECT_EQ(written, row_object.text());

  // Reads the writer's own output again, so nothing is lost between a stored row and the row
  // loaded from it.
  auto again = conversation_summary_read(written);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *row);
  ASSERT_TRUE(row->draft.has_value());
  EXPECT_EQ(row->draft->text, "draft \x01");
  EXPECT_EQ(row->settings.pinned_position, -2);
  ASSERT_TRUE(row->last_message.has_value());
  EXPECT_EQ(row->last_message->body, "hello");

  json::Writer page;
  conversation_summary_write(page, *row);
  // The replaced value keeps its place before last_message_at, as the comparison of the whole text
  // needs. The short message has just id, seq, sender, kind and body; the other keys of the row
  // match the local form because none of them is absent or false.
  EXPECT_EQ(page.take(),
            row_object
                .set("last_message", R"({"id":"6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f","seq":7,)"
                                     R"("sender_id":"3b241101-e2bb-4255-8caf-4136c566a962",)"
                                     R"("kind":"text","body":"hello"})")
                .text());
}

}  // namespace
}  // namespace zelto::core
