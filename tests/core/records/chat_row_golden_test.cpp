// A row of the chat list with its settings and draft, and the kind of a chat: the exact text each
// input is written back as (the default settings of a row without them, the kind's catch-all) and
// the error of each refusal.

#include <gtest/gtest.h>

#include <string>

#include "core/records/chat_settings.hpp"
#include "core/records/conversation_kind.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/draft.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Golden;
using records_test::Refused;

// These ids are macros because only string literals that stand side by side are joined by the
// compiler. ROW_ID can then sit between two raw literals and become part of one JSON text; a
// std::string constant could not be placed that way.
#define ROW_ID "cccccccc-0000-4000-8000-000000000002"
#define ROOT_ID "aaaaaaaa-0000-4000-8000-000000000005"

// The six required keys without the enclosing braces, so a case can append more keys before it
// closes the object, or name one a second time to get a duplicate.
#define ROW_REQUIRED \
  R"("id":")" ROW_ID \
  R"(","kind":"dm","last_seq":10,"last_read_seq":12,"unread_count":-1,"muted":true)"

// Serves as expected text and also as the eleventh value of an array input, so it must stay valid
// JSON in the writer's exact key order.
#define DEFAULT_SETTINGS                                                             \
  R"({"muted_until":null,"sound":"default","mention_alerts":true,"pinned_at":null,)" \
  R"("pinned_position":null,"archived_at":null,"marked_unread":false})"

TEST(ConversationSummaryGolden, each_input_is_written_back_in_the_one_form) {
  // Shared by the object and the array case: both input forms must end in the same text, with the
  // keys in declaration order whatever order the input had.
  const std::string minimal_written =
      R"({"id":")" ROW_ID R"(","kind":"dm","encrypted":false,"title":null,"other_user":null,)"
      R"("last_seq":10,"last_read_seq":12,"last_rev":0,"unread_count":-1,"muted":true,)"
      R"("settings":)" DEFAULT_SETTINGS R"(,"draft":null,"scheduled_count":0,"last_message":null,)"
      R"("last_message_at":null,"member_count":0,"large":false,"channel":null,"photo":null,)"
      R"("cleared_seq":0,"moderation":null,"request":null})";
  // In the last case "kind" comes before "id" and the unknown key holds a nested array, so the
  // reader has to skip a whole value, not just one token. Its last_seq is the largest signed
  // 64-bit integer and must come through without loss of digits.
  const Golden cases[] = {
      // Required keys alone (relations between counters unchecked): all 22 keys, the default
      // settings with all seven keys.
      {"{" ROW_REQUIRED "}", minimal_written},
      // The first ten values of the array form.
      {R"([")" ROW_ID R"(","dm",false,null,null,10,12,0,-1,true])", minimal_written},
      // An unknown kind is written as "other"; settings and draft as given, nulls for none.
      {R"({"kind":"broadcast","id":")" ROW_ID
       R"(","last_seq":9223372036854775807,"last_read_seq":0,)"
       R"("unread_count":0,"muted":false,"settings":{"sound":"chime","mention_alerts":false},)"
       R"("draft":{"text":"hi","updated_at":"2024-05-01T10:00:00Z","thread_root_id":")" ROOT_ID
       R"("},)"
       R"("member_count":-1,"other_user":null,"photo":null,"unknown":[{"a":1}]})",
       R"({"id":")" ROW_ID R"(","kind":"other","encrypted":false,"title":null,"other_user":null,)"
       R"("last_seq":9223372036854775807,"last_read_seq":0,"last_rev":0,"unread_count":0,"muted":false,)"
       R"("settings":{"muted_until":null,"sound":"chime","mention_alerts":false,"pinned_at":null,)"
       R"("pinned_position":null,"archived_at":null,"marked_unread":false},)"
       R"("draft":{"thread_root_id":")" ROOT_ID
       R"(","text":"hi","reply_to_id":null,"reply_quote":null,)"
       R"("updated_at":"2024-05-01T10:00:00Z"},"scheduled_count":0,"last_message":null,)"
       R"("last_message_at":null,"member_count":-1,"large":false,"channel":null,"photo":null,)"
       R"("cleared_seq":0,"moderation":null,"request":null})"},
  };
  expect_golden<ConversationSummary>(cases);

  // A failure inside a field is prefixed with that field's name; a key missing from the row itself
  // has no prefix. Values are judged as they are met and missing keys only at the end, so
  // "last_seq":10.0 is reported although "id" is absent too. A second "kind" is reported as a
  // duplicate before its null is looked at. In the last case ten values, the settings and eleven
  // more fill positions 0 to 21, so "extra" is element 22.
  const Refused refused[] = {
      {R"({"last_seq":1})", R"(missing field "id" of struct ConversationSummary)"},
      {R"({"id":")" ROW_ID R"(","kind":"dm","last_seq":1,"last_read_seq":1,"unread_count":1})",
       R"(missing field "muted" of struct ConversationSummary)"},
      {"{" ROW_REQUIRED R"(,"settings":null})", "settings: null where a value is required"},
      {"{" ROW_REQUIRED R"(,"settings":{}})",
       R"(settings: missing field "sound" of struct ChatSettings)"},
      {"{" ROW_REQUIRED R"(,"draft":{"text":"t"}})",
       R"(draft: missing field "updated_at" of struct Draft)"},
      {"{" ROW_REQUIRED R"(,"kind":null})",
       R"(kind: duplicate field "kind" of struct ConversationSummary)"},
      {R"({"id":")" ROW_ID R"(","kind":null})", "kind: null where a value is required"},
      {"{" ROW_REQUIRED R"(,"member_count":2147483648})",
       "member_count: integer out of range for a signed 32-bit field"},
      {R"({"last_seq":10.0})",
       "last_seq: expected an integer, found a number with a fraction or exponent"},
      {R"({"last_seq":"10"})", "last_seq: expected an integer, found a string"},
      {R"([")" ROW_ID R"(","dm",false,null,null,10,12,0,-1])",
       "invalid length 9, expected struct ConversationSummary with 22 elements"},
      {R"([")" ROW_ID R"(","dm",false,null,null,10,12,0,-1,true,)" DEFAULT_SETTINGS
       R"(,null,0,null,null,0,false,null,null,0,null,null,"extra"])",
       "[22]: trailing values, expected struct ConversationSummary with 22 elements"},
  };
  expect_refused<ConversationSummary>(refused);
}

// Readers fill a record that may already hold an earlier row (a list refresh reuses its rows).
TEST(ConversationSummaryGolden,
     reading_into_a_used_row_starts_from_the_defaults_and_a_failure_keeps_it) {
  // The EXPECT covers the JSON syntax, so a false result in the calls below stands for a refusal
  // by the record reader and not for malformed text.
  auto read_into = [](ConversationSummary& row, const std::string& text) {
    auto document = json::Document::parse(text);
    EXPECT_TRUE(document.ok()) << text;
    json::Reader reader(*document);
    return read_json(reader, row).ok();
  };
  ConversationSummary row;
  // Sets encrypted, large and settings to values unlike their defaults. Without this the next read
  // could leave old values behind and still pass.
  ASSERT_TRUE(read_into(
      row, "{" ROW_REQUIRED
           R"(,"encrypted":true,"large":true,"settings":{"sound":"pop","mention_alerts":false}})"));
  // This text names none of the three fields changed above, so each must return to its default
  // instead of keeping the earlier row's value.
  ASSERT_TRUE(read_into(row, "{" ROW_REQUIRED "}"));
  EXPECT_FALSE(row.encrypted);
  EXPECT_FALSE(row.large);
  EXPECT_EQ(row.settings, chat_settings_default());

  const ConversationSummary before = row;
  // The title and "large" are good and come before the draft, which fails for want of
  // "updated_at". A reader that filled the caller's row as it went would already have changed both
  // by then.
  EXPECT_FALSE(
      read_into(row, "{" ROW_REQUIRED R"(,"title":"new","large":true,"draft":{"text":"t"}})"));
  EXPECT_EQ(row, before);
}

TEST(ChatSettingsGolden, each_input_is_written_back_in_the_one_form) {
  // The array form goes by position, so all seven values stand in declaration order. "p" and "a"
  // pass as times because the text is kept unparsed, and -2147483648 is the lowest value a signed
  // 32-bit field can hold.
  const Golden cases[] = {
      // No per-field fall-back inside an object: only the absent optional ones are none.
      {R"({"mention_alerts":false,"sound":"none"})",
       R"({"muted_until":null,"sound":"none","mention_alerts":false,"pinned_at":null,)"
       R"("pinned_position":null,"archived_at":null,"marked_unread":false})"},
      {R"(["9999-12-31T23:59:59Z","ping",true,"p",-2147483648,"a",true])",
       R"({"muted_until":"9999-12-31T23:59:59Z","sound":"ping","mention_alerts":true,"pinned_at":"p",)"
       R"("pinned_position":-2147483648,"archived_at":"a","marked_unread":true})"},
  };
  expect_golden<ChatSettings>(cases);
  // Ties the macro to the function: the row cases above expect the macro's text wherever settings
  // are absent, so a changed default has to be changed in both.
  EXPECT_EQ(json::to_json(chat_settings_default()), DEFAULT_SETTINGS);

  // In the array case position 0 may be null, but the text ends before position 2, the required
  // mention_alerts, hence length 2.
  const Refused refused[] = {
      {R"({"sound":"default"})", R"(missing field "mention_alerts" of struct ChatSettings)"},
      {R"({"sound":null,"mention_alerts":true})", "sound: null where a value is required"},
      {R"({"sound":"a","mention_alerts":true,"marked_unread":null})",
       "marked_unread: null where a value is required"},
      {R"([null,"default"])", "invalid length 2, expected struct ChatSettings with 7 elements"},
  };
  expect_refused<ChatSettings>(refused);
}

TEST(DraftGolden, each_input_is_written_back_in_the_one_form) {
  // An empty text is a value and is kept as "", while the absent optional fields are written as
  // null.
  const Golden cases[] = {
      {R"({"updated_at":"u","text":""})",
       R"({"thread_root_id":null,"text":"","reply_to_id":null,"reply_quote":null,"updated_at":"u"})"},
      {R"([null,"t",")" ROOT_ID R"(","q","u"])",
       R"({"thread_root_id":null,"text":"t","reply_to_id":")" ROOT_ID
       R"(","reply_quote":"q","updated_at":"u"})"},
  };
  expect_golden<Draft>(cases);

  // The length in the array message is the position of the first required value that is absent,
  // not the number of values given. [null,"t"] holds two, but positions 2 and 3 are optional and
  // are passed over, so the read stops at position 4, updated_at. A repeated key is refused even
  // when both values are equal.
  const Refused refused[] = {
      {R"({"text":"t"})", R"(missing field "updated_at" of struct Draft)"},
      {R"({"text":"t","text":"t","updated_at":"u"})",
       R"(text: duplicate field "text" of struct Draft)"},
      {R"([null,"t"])", "invalid length 4, expected struct Draft with 5 elements"},
      {R"("t")", "expected struct Draft, found a string"},
  };
  expect_refused<Draft>(refused);
}

TEST(ConversationKindGolden, unknown_texts_read_as_other_and_only_wrong_shapes_fail) {
  struct Case {
    std::string input;
    std::string written;  // empty: the read fails with `message`
    std::string message;
  };
  // Names match by exact case, so "GROUP" becomes "other". A kind may also come as an object with
  // the name as its one key and null as its value; an unknown name falls back to "other" there
  // too, but a value other than null is an error.
  const Case cases[] = {
      {R"("dm")", R"("dm")", ""},
      {R"("channel")", R"("channel")", ""},
      {R"("GROUP")", R"("other")", ""},
      {R"("")", R"("other")", ""},
      {R"("other")", R"("other")", ""},
      {R"({"saved":null})", R"("saved")", ""},
      {R"({"broadcast":null})", R"("other")", ""},
      {"null", "", "expected a string or an object with one key whose value is null, found null"},
      {"3", "",
       "expected a string or an object with one key whose value is null, found an integer"},
      {R"(["dm"])", "",
       "expected a string or an object with one key whose value is null, found an array"},
      {R"({"group":1})", "", "group: the key of a value given as an object must hold null"},
      {"{}", "", "a value given as an object must have one key"},
  };
  for (const Case& c : cases) {
    auto kind = json::read_document<ConversationKind>(c.input);
    // Empty can mark a refusal because a written kind has at least its two quotes.
    if (c.written.empty()) {
      // A read that wrongly succeeds yields "" here, which differs from the expected message and
      // fails the check without asking a good result for its error.
      EXPECT_EQ(kind.ok() ? "" : kind.error().message, c.message) << c.input;
    } else {
      ASSERT_TRUE(kind.ok()) << c.input;
      EXPECT_EQ(json::to_json(*kind), c.written) << c.input;
    }
  }
}

}  // namespace
}  // namespace zelto::core
