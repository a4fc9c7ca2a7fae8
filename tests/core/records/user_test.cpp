// The record of another person: required keys, value sets without catch-alls, the three forms of
// an absent last-seen band, nested photo and status, and the writer's key order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/user.hpp"

namespace zelto::core {
namespace {

// Builds user texts from a fixed id, username and display name, reads them through
// json::read_document and checks what is accepted, what each field holds and how it is written
// back. Both parameters are pasted in as raw JSON: status with its own quotes, and extra with a
// leading comma because it follows the status value. With no arguments the result holds just the
// four required keys, so any key a test adds in extra is either optional, unknown or a repeat.
std::string user_json(std::string_view extra = {}, std::string_view status = R"("active")") {
  std::string json =
      R"({"id":"3b241101-e2bb-4255-8caf-4136c566a962","username":"bo","display_name":"Bo",)"
      R"("status":)";
  json += status;
  json += extra;
  json += '}';
  return json;
}

TEST(UserRecord, the_four_required_keys_alone_read_with_every_other_field_absent) {
  auto user = json::read_document<User>(user_json());
  ASSERT_TRUE(user.ok()) << user.error().message;
  EXPECT_EQ(user->id, *Uuid::parse("3b241101-e2bb-4255-8caf-4136c566a962"));
  EXPECT_EQ(user->username, "bo");
  EXPECT_EQ(user->display_name, "Bo");
  EXPECT_EQ(user->status, UserStatus::active);
  EXPECT_EQ(user->last_seen, std::nullopt);
  EXPECT_EQ(user->last_seen_at, std::nullopt);
  EXPECT_EQ(user->photo, std::nullopt);
  EXPECT_EQ(user->custom_status, std::nullopt);
  EXPECT_EQ(user->phone, std::nullopt);
  EXPECT_FALSE(user->deleted);
}

TEST(UserRecord, status_accepts_only_its_exact_values) {
  struct Case {
    std::string_view status;
    std::optional<UserStatus> read;
  };
  // There is no fallback value: unknown text fails the user instead of mapping to a default.
  // "deleted" is refused too, since deletion is carried by the separate deleted flag.
  const Case cases[] = {
      {R"("active")", UserStatus::active},
      {R"("disabled")", UserStatus::disabled},
      {R"("deleted")", std::nullopt},
      {R"("Active")", std::nullopt},
      {R"("")", std::nullopt},
      {"null", std::nullopt},
      {"0", std::nullopt},
  };
  for (const Case& c : cases) {
    auto user = json::read_document<User>(user_json({}, c.status));
    // Asserting here stops the test on a mismatch, so user-> below is reached only after a
    // successful read.
    ASSERT_EQ(user.ok(), c.read.has_value()) << c.status;
    if (c.read) {
      EXPECT_EQ(user->status, *c.read);
    }
  }
}

TEST(UserRecord, last_seen_null_absent_and_never_are_three_different_inputs) {
  struct Case {
    std::string_view extra;
    bool ok;
    std::optional<LastSeen> last_seen;
  };
  // Absent and null both leave the optional empty, while "never" is a real value. A reader that
  // mapped "never" to an empty optional would lose that difference. An empty string is not a form
  // of absent and fails.
  const Case cases[] = {
      {"", true, std::nullopt},
      {R"(,"last_seen":null)", true, std::nullopt},
      {R"(,"last_seen":"never")", true, LastSeen::never},
      {R"(,"last_seen":"recently")", true, LastSeen::recently},
      {R"(,"last_seen":"within_week")", true, LastSeen::within_week},
      {R"(,"last_seen":"within_month")", true, LastSeen::within_month},
      {R"(,"last_seen":"long_ago")", true, LastSeen::long_ago},
      {R"(,"last_seen":"Never")", false, std::nullopt},
      {R"(,"last_seen":"today")", false, std::nullopt},
      {R"(,"last_seen":"")", false, std::nullopt},
  };
  for (const Case& c : cases) {
    auto user = json::read_document<User>(user_json(c.extra));
    ASSERT_EQ(user.ok(), c.ok) << c.extra;
    if (c.ok) {
      EXPECT_EQ(user->last_seen, c.last_seen) << c.extra;
    }
  }
}

TEST(UserRecord, presence_rules_for_the_other_fields) {
  struct Case {
    std::string_view extra;
    bool ok;
  };
  // deleted may be left out but not be null, unlike photo, custom_status, phone and last_seen_at.
  // A fault inside a nested photo or custom_status fails the whole user. The row with status fails
  // because user_json has already written that key, so it counts as a repeat.
  const Case cases[] = {
      {R"(,"deleted":null)", false},
      {R"(,"deleted":false)", true},
      {R"(,"deleted":"false")", false},
      {R"(,"last_seen_at":"not a time")", true},
      {R"(,"last_seen_at":0)", false},
      {R"(,"photo":null,"custom_status":null,"phone":null,"last_seen_at":null)", true},
      {R"(,"photo":{"id":"3b241101-e2bb-4255-8caf-4136c566a962"})", false},
      {R"(,"custom_status":{"text":["busy"]})", false},
      {R"(,"unknown":{"deep":[{"x":[1,2]}]},"more":[null,true])", true},
      {R"(,"status":"active")", false},
      {R"(,"phone":"1","phone":"1")", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::read_document<User>(user_json(c.extra)).ok(), c.ok) << c.extra;
  }
}

TEST(UserRecord, a_key_differing_only_in_letter_case_is_unknown) {
  // Display_Name is skipped as an unknown key, which leaves the required display_name missing, and
  // the read fails.
  const std::string json =
      R"({"id":"3b241101-e2bb-4255-8caf-4136c566a962","username":"bo","Display_Name":"Bo",)"
      R"("status":"active"})";
  EXPECT_FALSE(json::read_document<User>(json).ok());
  // Were letter case ignored, Deleted would fail on its null and DELETED would be a repeat or set
  // the flag. Reading successfully with deleted still false shows that both were skipped.
  const std::string with_both =
      R"({"id":"3b241101-e2bb-4255-8caf-4136c566a962","username":"bo","display_name":"Bo",)"
      R"("status":"active","Deleted":null,"DELETED":true})";
  auto user = json::read_document<User>(with_both);
  ASSERT_TRUE(user.ok());
  EXPECT_FALSE(user->deleted);
}

TEST(UserRecord, a_failing_user_fails_the_list_that_holds_it) {
  // The second user differs only in the case of its status; the read gives no partial list with
  // the first user in it.
  const std::string list = "[" + user_json() + "," + user_json({}, R"("ACTIVE")") + "]";
  EXPECT_FALSE(json::read_document<std::vector<User>>(list).ok());
}

TEST(UserRecord, writer_emits_every_key_in_declaration_order_and_reads_back_the_same) {
  const std::string full =
      R"({"id":"3b241101-e2bb-4255-8caf-4136c566a962","username":"bo","display_name":"Bo",)"
      R"("status":"disabled","last_seen":"within_month","last_seen_at":"2024-02-03T04:05:06Z",)"
      R"("photo":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","updated_at":"t"},)"
      R"("custom_status":{"text":"On leave","expires_at":"2024-03-01T00:00:00Z"},)"
      R"("phone":"+49 30","deleted":true})";
  auto user = json::read_document<User>(full);
  ASSERT_TRUE(user.ok()) << user.error().message;
  // The input is already in the writer's form, with its key order and no spaces, so comparing with
  // it checks the order of the nested photo and custom_status keys as well.
  EXPECT_EQ(json::to_json(*user), full);

  auto sparse = json::read_document<User>(user_json());
  ASSERT_TRUE(sparse.ok());
  const std::string written = json::to_json(*sparse);
  // Empty optionals are written as null, but deleted is left out when false; the full user above
  // shows it written when true. This fits the reader, which takes a missing deleted as false.
  EXPECT_EQ(written,
            R"({"id":"3b241101-e2bb-4255-8caf-4136c566a962","username":"bo","display_name":"Bo",)"
            R"("status":"active","last_seen":null,"last_seen_at":null,"photo":null,)"
            R"("custom_status":null,"phone":null})");
  auto again = json::read_document<User>(written);
  ASSERT_TRUE(again.ok());
  // The first input had no optional keys and this one has them as null. The records are equal
  // because the reader treats both the same for these fields.
  EXPECT_EQ(*again, *sparse);
}

}  // namespace
}  // namespace zelto::core
