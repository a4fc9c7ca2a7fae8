// The records of the conversation, presence, draft, thread, folder, space and engine events:
// required, defaulted and optional fields, integers and identifiers, the lenient typing action,
// the three states of a conversation's last message, and the array form.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/events/server_event.hpp"
#include "tests/core/realtime_events/event_cases.hpp"

namespace zelto::core {
namespace {

using namespace events_test;

// Sends small JSON texts through frame and realtime_decode_frame, then checks either the values in
// the decoded record or the prefix of the refusal message. The tests start from a valid JsonObject
// and derive variants from it, so that a refusal can be put down to the change made. decoded_as
// hands back the record where values matter, while expect_data_cases only tells whether a frame
// decodes, which is why many tests use both. The constants are shared but not altered, so the
// tests may run in any order. These two strings must stay above the objects built from them,
// because constants in one file are initialized in order of definition.
const std::string a = quote(id_a);
const std::string b = quote(id_b);

// Values are raw JSON text: "3" is the number 3, and a JSON string has to bring its own quotes, as
// a and b do. This is a complete conversation.read record, so a variant fails only because of what
// it changes.
const JsonObject read_object{{"conversation_id", a}, {"user_id", b}, {"seq", "3"}};
// Leaves out the action, which makes it valid by itself and lets the typing test add one.
const JsonObject typing_object{{"conversation_id", a}, {"user_id", b}};

TEST(ConversationEventRecords, hello_reads_its_fields_and_defaults_the_online_list) {
  // The optional online list is missing here on purpose, so the first decode shows its default.
  const JsonObject hello{{"user_id", a}, {"session_id", b}, {"edit_window_seconds", "900"}};
  // decoded_as has already reported the reason when it returns nothing. The ASSERT after it ends
  // the test before the empty optional is dereferenced.
  auto read = decoded_as<Hello>(frame("hello", hello.text()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->user_id, *Uuid::parse(id_a));
  EXPECT_EQ(read->session_id, *Uuid::parse(id_b));
  EXPECT_EQ(read->edit_window_seconds, 900);
  EXPECT_TRUE(read->online_user_ids.empty());

  // set is called on a const object and yields a new one, so hello itself still has no list in the
  // cases further down.
  auto listed =
      decoded_as<Hello>(frame("hello", hello.set("online_user_ids", "[" + b + "]").text()));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->online_user_ids, std::vector<Uuid>{*Uuid::parse(id_b)});

  // Leaving the list out is fine, but null is not a substitute for leaving it out. The window has
  // no lower bound, so -1 reads. In the array form the window is the third element: with 60 there
  // the record reads without a list, and with two elements it lacks a required field.
  expect_data_cases("hello", {
                                 {hello.set("online_user_ids", "null").text(), false},
                                 {hello.set("online_user_ids", R"(["x"])").text(), false},
                                 {hello.without("session_id").text(), false},
                                 {hello.set("edit_window_seconds", "null").text(), false},
                                 {hello.set("edit_window_seconds", "-1").text(), true},
                                 {"[" + a + "," + b + ",60]", true},
                                 {"[" + a + "," + b + "]", false},
                             });
}

TEST(ConversationEventRecords, integers_are_json_integers_within_signed_64_bits) {
  // The first two cases are the largest and smallest signed 64-bit values, and 9223372036854775808
  // is one past the largest. 5.0 and 1e2 are whole in value but written as fractions, and the
  // envelope keeps that kind (1e2 is handed on as 100.0), so an integer field refuses them.
  expect_data_cases("conversation.read",
                    {
                        {read_object.set("seq", "9223372036854775807").text(), true},
                        {read_object.set("seq", "-9223372036854775808").text(), true},
                        {read_object.set("seq", "-1").text(), true},
                        {read_object.set("seq", "9223372036854775808").text(), false},
                        {read_object.set("seq", "5.0").text(), false},
                        {read_object.set("seq", "1e2").text(), false},
                        {read_object.set("seq", R"("5")").text(), false},
                        {read_object.set("seq", "true").text(), false},
                        {read_object.set("seq", "null").text(), false},
                    });
  // The same integer rules are checked on a second record, so that thread.read cannot drift away
  // from conversation.read.
  const JsonObject thread{{"conversation_id", a}, {"root_id", b}, {"seq", "12"}};
  expect_data_cases("thread.read", {
                                       {thread.text(), true},
                                       {thread.set("seq", "-3").text(), true},
                                       {thread.set("seq", "12.0").text(), false},
                                       {thread.set("seq", R"("12")").text(), false},
                                       {thread.set("seq", "1e2").text(), false},
                                       {thread.set("seq", "9223372036854775808").text(), false},
                                       {thread.set("root_id", "null").text(), false},
                                       {thread.without("root_id").text(), false},
                                   });
  // The cases above show only that -3 is accepted. This decode shows that it arrives as -3, with
  // both identifiers in their own fields.
  auto read = decoded_as<ThreadReadData>(frame("thread.read", thread.set("seq", "-3").text()));
  ASSERT_TRUE(read);
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the commas inside the braces.
  EXPECT_EQ(*read, (ThreadReadData{*Uuid::parse(id_a), *Uuid::parse(id_b), -3}));
}

TEST(ConversationEventRecords, identifiers_take_every_standard_uuid_form_and_nothing_else) {
  const std::string hex(id_a);
  std::string upper = hex;
  // The cast to unsigned char keeps the call defined, since std::toupper must not be given a
  // negative char value.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string plain;
  for (char c : hex) {
    // Dropping the hyphens gives the form made of bare digits.
    if (c != '-') plain.push_back(c);
  }
  // Upper case, no hyphens, braces and the URN prefix are four spellings of one identifier, so
  // each must compare equal to the plain parse of id_a.
  for (const std::string& form : {upper, plain, "{" + hex + "}", "urn:uuid:" + hex}) {
    auto read = decoded_as<ConversationReadData>(
        frame("conversation.read", read_object.set("conversation_id", quote(form)).text()));
    ASSERT_TRUE(read) << form;
    EXPECT_EQ(read->conversation_id, *Uuid::parse(id_a)) << form;
  }
  // The third text is a valid identifier with one digit too many, so a reader that stopped after a
  // readable start would wrongly accept it. The last is a JSON number where a string is required.
  expect_data_cases("conversation.read",
                    {
                        {read_object.set("conversation_id", R"("")").text(), false},
                        {read_object.set("conversation_id", R"("not-a-uuid")").text(), false},
                        {read_object.set("conversation_id", quote(hex + "0")).text(), false},
                        {read_object.set("conversation_id", "7").text(), false},
                    });
}

TEST(ConversationEventRecords, keys_match_exactly_and_unknown_or_repeated_keys_do_not_fail) {
  // Unknown keys are skipped whatever they hold, nested values included. Repeats are settled
  // before the record is read, so an unreadable first seq does no harm when a readable one
  // follows, while the reverse order fails. This holds inside the data only: a repeated "type" or
  // "data" key in the envelope is refused.
  expect_data_cases(
      "conversation.read",
      {
          {read_object.set("extra", R"({"deep":[1,{"x":null}]})").set("more", "[1,2]").text(),
           true},
          // A key differing only in case is unknown, so the field it resembles is missing.
          {read_object.without("seq").set("Seq", "3").text(), false},
          // Repeated inside the data: the last value counts.
          {read_object.repeat("seq", "4").text(), true},
          {read_object.repeat("seq", R"("x")").text(), false},
          {read_object.set("seq", R"("x")").repeat("seq", "4").text(), true},
      });
  // Acceptance alone would not tell which of the two values won. The result must be 4, the
  // repeated one, and not the 3 that read_object starts with.
  auto read = decoded_as<ConversationReadData>(
      frame("conversation.read", read_object.repeat("seq", "4").text()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->seq, 4);
}

TEST(ConversationEventRecords, records_read_from_an_array_of_their_fields_in_order) {
  // The elements fill conversation_id, user_id and seq in that order, so the 9 becomes seq.
  auto read =
      decoded_as<ConversationReadData>(frame("conversation.read", "[" + a + "," + b + ",9]"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (ConversationReadData{*Uuid::parse(id_a), *Uuid::parse(id_b), 9}));
  // The length must fit: two elements leave seq without a value, and a fourth has no field to go
  // to. Types are as strict as in the object form, so "9" in quotes is no integer.
  expect_data_cases("conversation.read", {
                                             {"[" + a + "," + b + "]", false},
                                             {"[" + a + "," + b + ",9,1]", false},
                                             {"[" + b + "," + a + R"(,"9"])", false},
                                         });
  // Only a trailing field with a default may be left off. Three elements cover the conversation,
  // the sequence number and the user, and for_everyone falls back to false.
  auto cleared =
      decoded_as<ConversationClearedData>(frame("conversation.cleared", "[" + a + ",4," + b + "]"));
  ASSERT_TRUE(cleared);
  EXPECT_FALSE(cleared->for_everyone);
}

TEST(ConversationEventRecords, typing_action_defaults_to_typing_and_reads_unknown_words_as_other) {
  struct Case {
    std::optional<std::string> action;  // none: the key is left out
    TypingAction expected;
  };
  // A known action may be a bare word or an object whose single key is the word and whose value is
  // null. Matching is by exact case, so "Cancel" counts as an unknown word and reads as other,
  // just as the empty string does.
  const Case cases[] = {
      {std::nullopt, TypingAction::typing},
      {R"("typing")", TypingAction::typing},
      {R"("recording_voice")", TypingAction::recording_voice},
      {R"("uploading")", TypingAction::uploading},
      {R"("cancel")", TypingAction::cancel},
      {R"({"cancel":null})", TypingAction::cancel},
      {R"("dancing")", TypingAction::other},
      {R"("")", TypingAction::other},
      {R"("Cancel")", TypingAction::other},
      {R"("other")", TypingAction::other},
  };
  for (const Case& c : cases) {
    // The text is kept in a variable so that the assertions below can print the frame that failed.
    std::string text = frame("typing", typing_object.edit("action", c.action).text());
    auto read = decoded_as<TypingData>(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->action, c.expected) << text;
  }
  // The leniency covers unknown words only. Null, a number, an object with no key or two keys, and
  // a non-null value under "cancel" all fail the frame. The first case fails for another reason:
  // the two identifiers are required.
  expect_data_cases(
      "typing", {
                    {"{}", false},
                    {typing_object.set("action", "null").text(), false},
                    {typing_object.set("action", "1").text(), false},
                    {typing_object.set("action", R"({"cancel":1})").text(), false},
                    {typing_object.set("action", R"({"cancel":null,"typing":null})").text(), false},
                    {typing_object.set("action", "{}").text(), false},
                });
}

TEST(ConversationEventRecords, presence_band_must_be_one_of_five_when_sent) {
  const JsonObject presence{{"user_id", a}, {"online", "false"}};
  // time_text includes its JSON quotes, while the decoded last_seen_at is the bare text between
  // them.
  auto read = decoded_as<PresenceData>(
      frame("presence",
            presence.set("last_seen", R"("within_week")").set("last_seen_at", time_text).text()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->last_seen, LastSeen::within_week);
  EXPECT_EQ(read->last_seen_at, "2024-05-01T10:00:00Z");
  // Both last_seen fields accept null as well as absence, whereas online is required and must be a
  // real boolean. An unknown band such as "sometimes" fails the frame, unlike an unknown typing
  // action, which is read as other.
  expect_data_cases(
      "presence", {
                      {presence.text(), true},
                      {presence.set("last_seen", "null").set("last_seen_at", "null").text(), true},
                      {presence.set("last_seen", R"({"never":null})").text(), true},
                      {presence.set("last_seen", R"("sometimes")").text(), false},
                      {presence.set("last_seen_at", "5").text(), false},
                      {presence.set("online", "null").text(), false},
                      {presence.set("online", R"("true")").text(), false},
                      {presence.without("online").text(), false},
                  });
}

TEST(ConversationEventRecords, conversation_update_tells_an_absent_last_message_from_a_null_one) {
  // Only the identifier is required, so this object alone is the case where nothing else was sent.
  const JsonObject update{{"conversation_id", a}};
  using State = Tristate<Message>::State;

  // With both keys missing the flags become false, but the two last-message fields must report
  // absent rather than null, or a reader could not tell "not mentioned" from "there is none".
  auto bare = decoded_as<ConversationUpdatedData>(frame("conversation.updated", update.text()));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->removed);
  EXPECT_FALSE(bare->deleted);
  EXPECT_TRUE(bare->last_message.absent());
  EXPECT_TRUE(bare->last_message_at.absent());

  // The same keys sent as null must land in the null state, which is what separates this frame
  // from the bare one.
  auto nulls = decoded_as<ConversationUpdatedData>(
      frame("conversation.updated",
            update.set("last_message", "null").set("last_message_at", "null").text()));
  ASSERT_TRUE(nulls);
  EXPECT_TRUE(nulls->last_message.null());
  EXPECT_TRUE(nulls->last_message_at.null());

  // The third state: both fields carry a value, and the message is a whole nested record.
  auto full = decoded_as<ConversationUpdatedData>(
      frame("conversation.updated", update.set("last_message", records_test::message_object.text())
                                        .set("last_message_at", time_text)
                                        .set("removed", "true")
                                        .text()));
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->removed);
  // The state is asserted before the value is read, because the value is there only in this state.
  // The 7 below is the seq that message_object carries.
  ASSERT_EQ(full->last_message.state, State::value);
  EXPECT_EQ(full->last_message.value->seq, 7);
  EXPECT_EQ(full->last_message_at.value, "2024-05-01T10:00:00Z");

  // By position: a null fourth element is the null state, a missing fifth the absent one.
  auto positional = decoded_as<ConversationUpdatedData>(
      frame("conversation.updated", "[" + a + ",false,true,null]"));
  ASSERT_TRUE(positional);
  // The third element, true, is deleted, and the false before it is removed.
  EXPECT_TRUE(positional->deleted);
  EXPECT_TRUE(positional->last_message.null());
  EXPECT_TRUE(positional->last_message_at.absent());

  // A nested message without created_at fails the whole frame instead of turning into an absent
  // message. The null that last_message accepts is refused for the two flags. In the last case a
  // valid last_message does not make up for the missing identifier.
  expect_data_cases(
      "conversation.updated",
      {
          {update.set("last_message", records_test::message_object.without("created_at").text())
               .text(),
           false},
          {update.set("removed", "null").text(), false},
          {update.set("deleted", R"("yes")").text(), false},
          {update.set("last_message_at", "1").text(), false},
          {update.without("conversation_id").set("last_message", "null").text(), false},
      });
}

TEST(ConversationEventRecords, settings_and_drafts_are_read_by_their_own_rules) {
  // Gives just the two settings that are required, which leaves marked_unread to show its default
  // of false.
  const JsonObject settings{{"conversation_id", a},
                            {"settings", R"({"sound":"bell","mention_alerts":false})"}};
  auto read = decoded_as<SettingsData>(frame("conversation.settings", settings.text()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->settings.sound, "bell");
  EXPECT_FALSE(read->settings.mention_alerts);
  EXPECT_FALSE(read->settings.marked_unread);
  // Each of the first two cases drops one required setting. In the last, both are present and the
  // record still fails, because 2.5 is not an integer position.
  expect_data_cases(
      "conversation.settings",
      {
          {settings.set("settings", R"({"mention_alerts":false})").text(), false},
          {settings.set("settings", R"({"sound":"bell"})").text(), false},
          {settings.set("settings", "null").text(), false},
          {settings.set("settings", R"({"sound":"b","mention_alerts":true,"pinned_position":2.5})")
               .text(),
           false},
      });

  const JsonObject draft{{"conversation_id", a}, {"session_id", b}};
  const std::string draft_record = R"({"text":"hi","updated_at":)" + time_text + "}";
  // A missing draft and a null one mean the same here, namely no draft. That differs from
  // last_message above, where the two are kept apart.
  for (const JsonObject& without : {draft, draft.set("draft", "null")}) {
    auto cleared = decoded_as<DraftData>(frame("draft.updated", without.text()));
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->draft, std::nullopt);
  }
  // With a draft and a thread root present, the inner record's text and the outer identifier must
  // both come through.
  auto saved = decoded_as<DraftData>(
      frame("draft.updated", draft.set("draft", draft_record).set("thread_root_id", b).text()));
  ASSERT_TRUE(saved);
  ASSERT_TRUE(saved->draft);
  EXPECT_EQ(saved->draft->text, "hi");
  EXPECT_EQ(saved->thread_root_id, Uuid::parse(id_b));
  // The first draft has a time but no text, and a bad nested draft fails the frame rather than
  // reading as a cleared one. A thread root may be left out, but once sent it must be a valid
  // identifier.
  expect_data_cases("draft.updated",
                    {
                        {draft.set("draft", R"({"updated_at":"t"})").text(), false},
                        {draft.without("session_id").text(), false},
                        {draft.set("thread_root_id", R"("x")").text(), false},
                    });
}

TEST(ConversationEventRecords, flags_default_to_false_only_when_absent) {
  const JsonObject cleared{{"conversation_id", a}, {"cleared_seq", "4"}, {"by_user_id", b}};
  const JsonObject space{{"space_id", a}};
  const JsonObject follow{{"conversation_id", a}, {"root_id", b}, {"following", "true"}};
  // for_everyone may be missing or a boolean. Null and 1 are refused, so neither is quietly taken
  // as false or true.
  expect_data_cases("conversation.cleared", {
                                                {cleared.text(), true},
                                                {cleared.set("for_everyone", "true").text(), true},
                                                {cleared.set("for_everyone", "null").text(), false},
                                                {cleared.set("for_everyone", "1").text(), false},
                                                {cleared.without("by_user_id").text(), false},
                                            });
  expect_data_cases("space.updated", {
                                         {space.text(), true},
                                         {space.set("removed", "null").text(), false},
                                         {"{}", false},
                                     });
  // following is the exception among these flags: it has no default, so leaving it out fails just
  // as null does.
  expect_data_cases("thread.follow", {
                                         {follow.text(), true},
                                         {follow.set("following", "null").text(), false},
                                         {follow.without("following").text(), false},
                                     });
  // Being accepted does not prove which default was used, so the record is decoded once more to
  // see that the flag is false.
  auto read = decoded_as<ConversationClearedData>(frame("conversation.cleared", cleared.text()));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->for_everyone);
  auto removed = decoded_as<SpaceData>(frame("space.updated", space.set("removed", "true").text()));
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->removed);
}

TEST(ConversationEventRecords, lists_of_identifiers_fail_on_one_bad_element) {
  const JsonObject hidden{{"conversation_id", a}, {"message_ids", "[]"}};
  // One bad identifier refuses the frame; it is not dropped from the list. An empty list is valid,
  // but the key itself is required, unlike the online list of hello.
  expect_data_cases("messages.hidden",
                    {
                        {hidden.text(), true},
                        {hidden.set("message_ids", "[" + a + "," + b + "]").text(), true},
                        {hidden.set("message_ids", "[" + a + R"(,"x"])").text(), false},
                        {hidden.set("message_ids", "null").text(), false},
                        {hidden.without("message_ids").text(), false},
                    });
  // Zero is an ordinary version, not a sign of a missing one. "Version" is an unknown key because
  // of its capital, so the required field is missing, while "[3]" is the array form of this
  // one-field record.
  expect_data_cases("folders.updated", {
                                           {R"({"version":0})", true},
                                           {R"({"version":null})", false},
                                           {R"({"Version":1})", false},
                                           {"[3]", true},
                                       });
}

TEST(ConversationEventRecords, username_change_reads_its_flags_and_changeable_time) {
  const JsonObject change{
      {"user_id", a}, {"username", R"("new")"}, {"previous_username", R"("old")"}};
  // A null changeable time reads as no time, and the two flags, which were not sent, become false.
  auto read = decoded_as<UsernameChange>(
      frame("username.changed", change.set("username_changeable_at", "null").text()));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (UsernameChange{*Uuid::parse(id_a), "new", "old", false, false, std::nullopt}));
  // The array form fills all six fields, ending with the two flags and the time.
  auto locked = decoded_as<UsernameChange>(
      frame("username.changed", "[" + a + R"(,"new","old",true,true,"2025-01-01T00:00:00Z"])"));
  ASSERT_TRUE(locked);
  EXPECT_TRUE(locked->by_admin);
  EXPECT_TRUE(locked->username_locked);
  EXPECT_EQ(locked->username_changeable_at, "2025-01-01T00:00:00Z");
  // The flags refuse null although the changeable time accepts it. The two-element array stops
  // before previous_username, which is required.
  expect_data_cases("username.changed", {
                                            {change.set("by_admin", "null").text(), false},
                                            {change.set("username_locked", "null").text(), false},
                                            {change.set("previous_username", "null").text(), false},
                                            {change.without("username").text(), false},
                                            {"[" + a + R"(,"new"])", false},
                                        });
}

}  // namespace
}  // namespace zelto::core
