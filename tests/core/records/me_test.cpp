// The signed-in user record and the small records it holds: presence rules, value sets (with the
// role's catch-all), nested failures and the writer's key order.

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/me.hpp"

namespace zelto::core {
namespace {

// Builds JSON texts around one valid base object and reads them as Me, checking whether the read
// succeeds, which values land in the fields and what text the writer gives back. Tests change the
// base in one of two ways: they append keys before its closing brace, or they replace a value in
// place by searching for its quoted text. The table-driven tests pair a JSON fragment with its
// expected outcome and print the whole text when a check fails. Each test works on its own string,
// so they pass no state on and can run in any order.
constexpr std::string_view user_id = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
// The JSON texts below spell this UUID out again as a literal, so a change here has to be made
// there too.
constexpr std::string_view photo_id = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The seven required keys, then `extra` (which starts with a comma when not empty).
std::string me_json(std::string_view extra = {}) {
  // Later tests search this text for the quoted values "member" and "en" and overwrite 8 and 4
  // characters, so neither may change or turn up earlier in the text.
  std::string json = R"({"id":")";
  json += user_id;
  json += R"(","username":"ana","display_name":"Ana","role":"member","locale":"en",)"
          R"("must_change_password":false,"totp_enabled":true)";
  // Goes in unchecked after the last key. An extra that names a key already present, such as
  // username, therefore makes a duplicate, which the presence test relies on.
  json += extra;
  json += '}';
  return json;
}

TEST(MeRecord, only_the_required_keys_read_with_every_other_field_at_its_default) {
  auto me = json::read_document<Me>(me_json());
  // Ends the test on a failed read, before the lines below reach for a value that is not there.
  ASSERT_TRUE(me.ok()) << me.error().message;
  EXPECT_EQ(me->id, *Uuid::parse(user_id));
  EXPECT_EQ(me->username, "ana");
  EXPECT_EQ(me->display_name, "Ana");
  EXPECT_EQ(me->role, AccountRole::member);
  EXPECT_EQ(me->locale, Locale::en);
  EXPECT_FALSE(me->must_change_password);
  EXPECT_TRUE(me->totp_enabled);
  EXPECT_EQ(me->email, std::nullopt);
  EXPECT_EQ(me->privacy, std::nullopt);
  EXPECT_EQ(me->photo, std::nullopt);
  EXPECT_EQ(me->phone, std::nullopt);
  EXPECT_EQ(me->custom_status, std::nullopt);
  EXPECT_EQ(me->username_changeable_at, std::nullopt);
  EXPECT_FALSE(me->last_seen_visible);
  EXPECT_FALSE(me->username_locked);
}

TEST(MeRecord, each_required_key_missing_or_null_fails_the_record) {
  const std::string_view keys[] = {
      "id", "username", "display_name", "role", "locale", "must_change_password", "totp_enabled"};
  // Makes two broken texts per key from the same full one: first the key is gone, then it is there
  // but null.
  for (std::string_view key : keys) {
    std::string full = me_json();
    // Drop the key by renaming it to one that differs only in letter case: an unknown key.
    std::string renamed = full;
    // The quotes and the colon make the search match a whole key, never part of another key or a
    // value.
    std::string quoted = "\"" + std::string(key) + "\":";
    std::size_t at = renamed.find(quoted);
    ASSERT_NE(at, std::string::npos);
    // The offset `at` is that of the opening quote, so at + 1 is the first letter: "id" becomes
    // "Id". The cast to unsigned char is there because toupper is undefined for negative char
    // values.
    renamed[at + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(renamed[at + 1])));
    EXPECT_FALSE(json::read_document<Me>(renamed).ok()) << renamed;

    std::string nulled = full;
    // The offset was found in `renamed`, but both strings are copies of `full` and the renaming
    // kept the length, so it holds here too. For "id", at is 1 and quoted has 5 characters, so the
    // value starts at 6.
    std::size_t value_start = at + quoted.size();
    // Stops at the comma, or at the closing brace for totp_enabled, which comes last. This works
    // only while no base value contains either character.
    std::size_t value_end = nulled.find_first_of(",}", value_start);
    nulled.replace(value_start, value_end - value_start, "null");
    EXPECT_FALSE(json::read_document<Me>(nulled).ok()) << nulled;
  }
}

TEST(MeRecord, role_reads_unknown_texts_as_other_but_refuses_non_strings) {
  struct Case {
    std::string_view role;
    // Empty means that the whole record must be refused, not that the role reads as none.
    std::optional<AccountRole> read;
  };
  const Case cases[] = {
      {R"("member")", AccountRole::member},
      {R"("admin")", AccountRole::admin},
      {R"("auditor")", AccountRole::auditor},
      {R"("other")", AccountRole::other},
      {R"("owner")", AccountRole::other},
      {R"("Admin")", AccountRole::other},
      {R"("")", AccountRole::other},
      {"null", std::nullopt},
      {"1", std::nullopt},
      {"[\"admin\"]", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string json = me_json();
    // The 8 is the length of "member" with its two quotes; c.role brings its own quotes, or none
    // for null, a number or an array.
    json.replace(json.find(R"("member")"), 8, c.role);
    auto me = json::read_document<Me>(json);
    ASSERT_EQ(me.ok(), c.read.has_value()) << json;
    if (c.read) {
      EXPECT_EQ(me->role, *c.read) << json;
    }
  }
}

// Unlike the role, a locale has no catch-all: an unknown text such as "fr" fails the whole record,
// and so does "EN", since letter case counts.
TEST(MeRecord, locale_accepts_only_its_exact_values) {
  struct Case {
    std::string_view locale;
    std::optional<Locale> read;
  };
  const Case cases[] = {
      {R"("ar")", Locale::ar},   {R"("en")", Locale::en}, {R"("fr")", std::nullopt},
      {R"("EN")", std::nullopt}, {R"("")", std::nullopt}, {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string json = me_json();
    json.replace(json.find(R"("en")"), 4, c.locale);
    auto me = json::read_document<Me>(json);
    ASSERT_EQ(me.ok(), c.read.has_value()) << json;
    if (c.read) {
      EXPECT_EQ(me->locale, *c.read) << json;
    }
  }
}

TEST(MeRecord, optional_defaulted_and_nested_fields_follow_their_presence_rules) {
  struct Case {
    std::string_view extra;
    bool ok;
  };
  // A key with a default may be absent but not null, while an optional key may be either. A nested
  // record that is present must be complete: privacy without "find" fails. Ids are checked, and 32
  // upper-case digits without hyphens pass; times are not, so "x" reads as updated_at.
  const Case cases[] = {
      {R"(,"last_seen_visible":true)", true},
      {R"(,"last_seen_visible":null)", false},
      {R"(,"last_seen_visible":"true")", false},
      {R"(,"username_locked":null)", false},
      {R"(,"email":null,"phone":null,"username_changeable_at":null)", true},
      {R"(,"email":1)", false},
      {R"(,"privacy":null)", true},
      {R"(,"privacy":{"last_seen":"everyone","photo":"contacts","phone":"nobody",)"
       R"("messages":"everyone"})",
       false},
      {R"(,"privacy":{"last_seen":"Everyone","photo":"contacts","phone":"nobody",)"
       R"("find":"contacts","messages":"everyone"})",
       false},
      {R"(,"privacy":{"last_seen":null,"photo":"contacts","phone":"nobody",)"
       R"("find":"contacts","messages":"everyone"})",
       false},
      {R"(,"photo":null)", true},
      {R"(,"photo":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e"})", false},
      {R"(,"photo":{"id":"photo-1","updated_at":"2024-01-01T00:00:00Z"})", false},
      {R"(,"photo":{"id":"0F8FAD5BD9CB469FA16570867728950E","updated_at":"x"})", true},
      {R"(,"custom_status":null)", true},
      {R"(,"custom_status":{"emoji":7})", false},
      {R"(,"custom_status":"busy")", false},
      {R"(,"Username":"x","extra":{"nested":[1,{"a":null}]},"list":[[],{}])", true},
      {R"(,"username":"ana")", false},
      {R"(,"last_seen_visible":false,"last_seen_visible":false)", false},
  };
  for (const Case& c : cases) {
    std::string json = me_json(c.extra);
    auto me = json::read_document<Me>(json);
    EXPECT_EQ(me.ok(), c.ok) << json;
  }
}

TEST(MeRecord, nested_records_read_their_values) {
  auto me = json::read_document<Me>(me_json(
      R"(,"privacy":{"messages":"nobody","find":"contacts","phone":"nobody","photo":"everyone",)"
      R"("last_seen":"contacts"},"photo":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
      R"("updated_at":"yesterday"},"custom_status":{},"username_changeable_at":"soon")"));
  ASSERT_TRUE(me.ok()) << me.error().message;
  // The keys stand in another order in the input, which shows that values are matched by name. The
  // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(me->privacy,
            (Privacy{PrivacyLevel::contacts, PrivacyLevel::everyone, PrivacyLevel::nobody,
                     PrivacyLevel::contacts, PrivacyLevel::nobody}));
  EXPECT_EQ(me->photo, (Photo{*Uuid::parse(photo_id), "yesterday"}));
  // An empty object reads as a status that is present with nothing set, which differs from none.
  EXPECT_EQ(me->custom_status, CustomStatus{});
  EXPECT_EQ(me->username_changeable_at, "soon");
}

TEST(MeRecord, a_reused_record_starts_again_from_the_defaults) {
  auto document = json::Document::parse(me_json());
  ASSERT_TRUE(document.ok());
  json::Reader reader(*document);
  Me me;
  // Both flags are set to the opposite of their default and the input names neither, so they can
  // only end up false if read_json resets the record.
  me.last_seen_visible = true;
  me.username_locked = true;
  ASSERT_TRUE(read_json(reader, me).ok());
  EXPECT_FALSE(me.last_seen_visible);
  EXPECT_FALSE(me.username_locked);
}

TEST(MeRecord, writer_emits_every_key_in_declaration_order_and_reads_back_the_same) {
  const std::string full =
      R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","username":"ana","display_name":"Ana",)"
      R"("email":"ana@example.test","role":"admin","locale":"ar","must_change_password":true,)"
      R"("totp_enabled":false,"last_seen_visible":true,"privacy":{"last_seen":"contacts",)"
      R"("photo":"everyone","phone":"nobody","find":"contacts","messages":"everyone"},)"
      R"("photo":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","updated_at":"2024-05-01T10:00:00Z"},)"
      R"("phone":"+1 555","custom_status":{"emoji":"🌴","text":"away"},)"
      R"("username_locked":true,"username_changeable_at":"2024-06-01T00:00:00Z"})";
  auto me = json::read_document<Me>(full);
  ASSERT_TRUE(me.ok()) << me.error().message;
  // The input lists its keys in the writer's order, with no spaces and no key left out, so
  // comparing the texts checks order and values at once.
  EXPECT_EQ(json::to_json(*me), full);

  // Absent values as null; an unknown role as "other".
  std::string minimal = me_json();
  minimal.replace(minimal.find(R"("member")"), 8, R"("owner")");
  auto sparse = json::read_document<Me>(minimal);
  ASSERT_TRUE(sparse.ok());
  std::string written = json::to_json(*sparse);
  // The text "owner" is not kept: it was read as the catch-all, so it goes out as "other".
  EXPECT_EQ(written,
            R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","username":"ana","display_name":"Ana",)"
            R"("email":null,"role":"other","locale":"en","must_change_password":false,)"
            R"("totp_enabled":true,"last_seen_visible":false,"privacy":null,"photo":null,)"
            R"("phone":null,"custom_status":null,"username_locked":false,)"
            R"("username_changeable_at":null})");
  // Reading the result back works because the nulls stand only at optional keys; the defaulted
  // flags are written as false, as null would be refused there.
  auto again = json::read_document<Me>(written);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *sparse);
}

}  // namespace
}  // namespace zelto::core
