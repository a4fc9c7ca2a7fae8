// A chat's rules and the user's standing in it, message requests, and the rules change that the
// page sends: presence rules, free-text permissions, and the request body of an update.

#include "core/records/moderation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_writer.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using namespace records_test;

// The smallest object that still reads: permissions must be present, but may be empty. Single
// edits are applied to it, so a refusal can be traced to the one key that was changed.
const JsonObject bare_moderation{{"permissions", "{}"}};

// Nearly every value differs from its default, so a field that was skipped while reading would
// show. Keep the key order and compact spacing: the round-trip test compares this text byte for
// byte with the writer's output.
const JsonObject full_moderation{
    {"permissions", R"({"send":"admins","add_members":"everyone","edit_info":"admins","pin":"x"})"},
    {"slow_mode_seconds", "30"},
    {"is_owner", "true"},
    {"can_moderate", "true"},
    {"can_send", "false"},
    {"restricted_until", R"("9999-12-31T23:59:59Z")"},
    {"next_send_at", R"("2024-05-01T10:00:30Z")"},
};

// Guards the defaults: can_send starts out true while the other two flags start out false, so a
// missing key must not be treated as a plain zero value.
TEST(ModerationRecord, empty_permissions_alone_reads_as_the_open_defaults) {
  auto moderation = json::read_document<Moderation>(bare_moderation.text());
  ASSERT_TRUE(moderation.ok()) << moderation.error().message;
  EXPECT_EQ(moderation->permissions.send, "everyone");
  EXPECT_EQ(moderation->permissions.add_members, "everyone");
  EXPECT_EQ(moderation->permissions.edit_info, "everyone");
  EXPECT_EQ(moderation->permissions.pin, "everyone");
  EXPECT_EQ(moderation->slow_mode_seconds, 0u);
  EXPECT_FALSE(moderation->is_owner);
  EXPECT_FALSE(moderation->can_moderate);
  EXPECT_TRUE(moderation->can_send);
  EXPECT_EQ(moderation->restricted_until, std::nullopt);
  EXPECT_EQ(moderation->next_send_at, std::nullopt);
}

TEST(ModerationRecord, presence_and_range_of_each_field) {
  // Each row holds a key, its new value (nullopt leaves the key out) and whether the read must
  // succeed. A key that may be absent does not always accept null: slow_mode_seconds and the flags
  // refuse it, while the two times take it as none. The times are kept as text, so "not a time"
  // passes but the number 5 does not. 4294967295 is the largest 32-bit unsigned value, and one
  // more is refused rather than wrapped.
  const Edit edits[] = {
      {"permissions", std::nullopt, false},
      {"permissions", "null", false},
      {"permissions", "[]", true},  // the array form with every permission left out
      {"permissions", R"({"send":null})", false},
      {"permissions", R"({"pin":1})", false},
      {"permissions", R"({"send":"moderators","pin":""})", true},
      {"slow_mode_seconds", "4294967295", true},
      {"slow_mode_seconds", "4294967296", false},
      {"slow_mode_seconds", "-1", false},
      {"slow_mode_seconds", "10.0", false},
      {"slow_mode_seconds", "null", false},
      {"is_owner", "null", false},
      {"can_moderate", "0", false},
      {"can_send", "null", false},
      {"can_send", R"("false")", false},
      {"restricted_until", "null", true},
      {"restricted_until", R"("not a time")", true},
      {"restricted_until", "5", false},
      {"next_send_at", "null", true},
      {"next_send_at", "false", false},
  };
  expect_edits<Moderation>(bare_moderation, edits);
  // Uses the full object because the bare one has only the permissions key to repeat.
  expect_keys_once_and_unknown_skipped<Moderation>(full_moderation);
}

// Permissions are free text: "x" must come through as it is, neither refused nor replaced by a
// default.
TEST(ModerationRecord, permission_texts_are_kept_unchanged) {
  auto moderation = json::read_document<Moderation>(full_moderation.text());
  ASSERT_TRUE(moderation.ok()) << moderation.error().message;
  EXPECT_EQ(moderation->permissions.send, "admins");
  EXPECT_EQ(moderation->permissions.edit_info, "admins");
  EXPECT_EQ(moderation->permissions.pin, "x");
  EXPECT_EQ(moderation->slow_mode_seconds, 30u);
  EXPECT_FALSE(moderation->can_send);
  EXPECT_EQ(moderation->restricted_until, "9999-12-31T23:59:59Z");
}

// Both values are equal here, so the refusal comes from the repeated key itself and not from a
// conflict between values.
TEST(ModerationRecord, permission_keys_may_not_repeat) {
  EXPECT_FALSE(reads<Moderation>(R"({"permissions":{"pin":"admins","pin":"admins"}})"));
}

TEST(ModerationRecord, writes_every_key_in_order_and_reads_back_the_same) {
  // A full record writes its defaults, and writes empty times as null instead of leaving them out.
  // An update, tested below, omits whatever is not set.
  EXPECT_EQ(json::to_json(Moderation{}),
            R"({"permissions":{"send":"everyone","add_members":"everyone","edit_info":"everyone",)"
            R"("pin":"everyone"},"slow_mode_seconds":0,"is_owner":false,"can_moderate":false,)"
            R"("can_send":true,"restricted_until":null,"next_send_at":null})");

  auto moderation = json::read_document<Moderation>(full_moderation.text());
  ASSERT_TRUE(moderation.ok());
  EXPECT_EQ(json::to_json(*moderation), full_moderation.text());
}

const JsonObject chat_request{{"state", R"("pending")"}, {"by_user_id", quote(id_b)}};

TEST(ChatRequestRecord, both_keys_are_required_and_the_state_is_free_text) {
  // An empty state passes, since only its type is checked. The user id must parse as a UUID, yet
  // capitals and the urn:uuid: prefix are accepted as other spellings of one.
  const Edit edits[] = {
      {"state", std::nullopt, false},
      {"state", "null", false},
      {"state", R"("never-seen-before")", true},
      {"state", R"("")", true},
      {"by_user_id", std::nullopt, false},
      {"by_user_id", "null", false},
      {"by_user_id", R"("not-a-uuid")", false},
      {"by_user_id", R"("3B241101-E2BB-4255-8CAF-4136C566A962")", true},
      {"by_user_id", R"("urn:uuid:3b241101-e2bb-4255-8caf-4136c566a962")", true},
  };
  expect_edits<ChatRequest>(chat_request, edits);
  expect_keys_once_and_unknown_skipped<ChatRequest>(chat_request);

  // The shared object is const and set gives back a changed one, so the same edit has to be
  // repeated below to build the expected text.
  auto request = json::read_document<ChatRequest>(chat_request.set("state", R"("odd")").text());
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request->state, "odd");
  EXPECT_EQ(json::to_json(*request), chat_request.set("state", R"("odd")").text());
}

// The argument of a rules change, and the body sent for it; nullopt: the argument is refused.
TEST(ModerationUpdate, argument_gives_exactly_the_set_keys_in_the_body) {
  struct Case {
    std::string_view argument;
    std::optional<std::string_view> body;
  };
  // Null drops a key from the body and unknown keys are skipped, but an empty permissions object
  // stays as {} while null permissions vanish. Output order is fixed whatever the input order. The
  // array form goes by position (send, add_members, edit_info, pin), so ["admins",null,"everyone"]
  // sets send and edit_info. A fifth element is refused even when null. A slow mode of 0 is a real
  // value and is sent, unlike null.
  const Case cases[] = {
      {R"({"permissions":{"pin":"admins"}})", R"({"permissions":{"pin":"admins"}})"},
      {R"({"permissions":{"send":null,"pin":"everyone"}})",
       R"({"permissions":{"pin":"everyone"}})"},
      {R"({"permissions":{}})", R"({"permissions":{}})"},
      {R"({"permissions":{"owner":"me","x":[1]}})", R"({"permissions":{}})"},
      {R"({"permissions":{"pin":"admins","send":"custom","edit_info":"a","add_members":"b"}})",
       R"({"permissions":{"send":"custom","add_members":"b","edit_info":"a","pin":"admins"}})"},
      {R"({"permissions":null})", "{}"},
      {R"({})", "{}"},
      {R"({"permissions":["admins",null,"everyone"]})",
       R"({"permissions":{"send":"admins","edit_info":"everyone"}})"},
      {R"({"permissions":[null,null,null,"admins"]})", R"({"permissions":{"pin":"admins"}})"},
      {R"({"permissions":[]})", R"({"permissions":{}})"},
      {R"({"slow_mode_seconds":0})", R"({"slow_mode_seconds":0})"},
      {R"({"slow_mode_seconds":null})", "{}"},
      {R"({"slow_mode_seconds":60,"permissions":{"pin":"admins"}})",
       R"({"permissions":{"pin":"admins"},"slow_mode_seconds":60})"},
      // refused before any request
      {R"({"permissions":{"send":1}})", std::nullopt},
      {R"({"permissions":{"pin":{}}})", std::nullopt},
      {R"({"permissions":"admins"})", std::nullopt},
      {R"({"permissions":true})", std::nullopt},
      {R"({"permissions":3})", std::nullopt},
      {R"({"permissions":[null,null,null,null,"admins"]})", std::nullopt},
      {R"({"permissions":[null,null,null,null,null]})", std::nullopt},
      {R"({"permissions":[1]})", std::nullopt},
      {R"({"permissions":{"pin":"a","pin":"b"}})", std::nullopt},
      {R"({"slow_mode_seconds":-1})", std::nullopt},
      {R"({"slow_mode_seconds":4294967296})", std::nullopt},
      {R"([])", std::nullopt},
  };
  for (const Case& c : cases) {
    auto update = json::read_document<ModerationUpdate>(c.argument);
    // Ends the test on a mismatch, so the body is only dereferenced below when it holds a value.
    ASSERT_EQ(update.ok(), c.body.has_value()) << c.argument;
    if (update.ok()) {
      EXPECT_EQ(json::to_json(*update), *c.body) << c.argument;
    }
  }
}

TEST(ModerationUpdate, permissions_read_on_their_own_tell_none_from_an_empty_change) {
  struct Outcome {
    bool ok;
    std::optional<PermissionsUpdate> update;
  };
  auto read = [](std::string_view text) {
    auto document = json::Document::parse(text);
    if (!document) return Outcome{false, std::nullopt};
    json::Reader reader(*document);
    // Starts with a stale value so that the read has to overwrite it: null must clear the
    // optional, and {} must leave an update with no send in it.
    std::optional<PermissionsUpdate> out = PermissionsUpdate{.send = "stale"};
    // done is asked only after a successful read, and its result counts too, so a reader that does
    // not finish cleanly makes the outcome false.
    bool ok = permissions_update_read(reader, out).ok() && reader.done().ok();
    return Outcome{ok, out};
  };
  Outcome null = read("null");
  EXPECT_TRUE(null.ok);
  EXPECT_EQ(null.update, std::nullopt);
  Outcome empty = read("{}");
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.update, PermissionsUpdate{});
  Outcome by_position = read(R"(["a"])");
  EXPECT_TRUE(by_position.ok);
  EXPECT_EQ(by_position.update, PermissionsUpdate{.send = "a"});
  // Only the failure is checked; what the output holds after a refused read is not pinned down.
  EXPECT_FALSE(read(R"("admins")").ok);
}

}  // namespace
}  // namespace zelto::core
