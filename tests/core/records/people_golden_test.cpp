// Another person and the signed-in user, with their photo, custom status and privacy settings:
// the exact text each input is written back as ("deleted" only for a deleted account, a custom
// status with only its present members, the account role's catch-all) and each refusal's error.

#include <gtest/gtest.h>

#include <string>

#include "core/records/custom_status.hpp"
#include "core/records/me.hpp"
#include "core/records/photo.hpp"
#include "core/records/user.hpp"
#include "tests/core/records/record_json.hpp"

namespace zelto::core {
namespace {

using records_test::Golden;
using records_test::Refused;

// Runs tables of JSON texts through the reader and writer of User and Me. An accepted input must
// be written as the expected text byte for byte, and that text must read back as an equal record;
// a refused one must give the exact message, path included. The ids and openings are macros
// because the compiler joins only string literals to the raw strings beside them, which a
// std::string constant would not allow.
#define UID "3b241101-e2bb-4255-8caf-4136c566a962"
#define PID "0f8fad5b-d9cb-469f-a165-70867728950e"

// Ends in a comma, so a use must add at least one more member and the closing brace. UID stands
// between two raw strings because a macro is not expanded inside a literal.
#define USER_HEAD R"({"id":")" UID R"(","username":"bo","display_name":"Bo",)"

TEST(UserGolden, each_input_is_written_back_in_the_one_form) {
  // Optional values that were not given come back as null. The first three inputs share this text;
  // the third is an array that gives the first four fields by position and leaves the rest to
  // their defaults.
  const std::string plain = USER_HEAD
      R"("status":"active","last_seen":null,"last_seen_at":null,"photo":null,"custom_status":null,)"
      R"("phone":null})";
  // Output order does not follow the input: a photo given as updated_at, id is written as id,
  // updated_at. An absent custom_status gives null while {} stays {}, so the record must keep the
  // two apart.
  const Golden cases[] = {
      // Nine keys; "deleted" false is not written.
      {USER_HEAD R"("status":"active"})", plain},
      {USER_HEAD
       R"("status":{"active":null},"deleted":false,"last_seen":null,"custom_status":null})",
       plain},
      {R"([")" UID R"(","bo","Bo","active"])", plain},
      // "deleted" comes last, only when true; a status keeps only what is there, {} included.
      {USER_HEAD R"("status":"disabled","deleted":true,"last_seen":{"within_week":null},)"
                 R"("photo":{"updated_at":"u","id":")" PID
                 R"("},"custom_status":{"text":"away"},"phone":"+1"})",
       USER_HEAD R"("status":"disabled","last_seen":"within_week","last_seen_at":null,)"
                 R"("photo":{"id":")" PID
                 R"(","updated_at":"u"},"custom_status":{"text":"away"},"phone":"+1",)"
                 R"("deleted":true})"},
      {USER_HEAD R"("status":"active","custom_status":{},"last_seen_at":"t"})", USER_HEAD
       R"("status":"active","last_seen":null,"last_seen_at":"t","photo":null,"custom_status":{},)"
       R"("phone":null})"},
  };
  expect_golden<User>(cases);

  // Array positions in a path count from zero: custom_status[3] is the fourth element where three
  // are allowed. Values are judged as they are read and missing members afterwards, so a null
  // display_name is reported although username and status are missing too.
  const Refused refused[] = {
      {USER_HEAD R"("status":"deleted"})",
       R"(status: unknown variant "deleted", expected one of "active", "disabled")"},
      {USER_HEAD R"("status":{"active":null,"disabled":null}})",
       "status.disabled: a value given as an object must have one key"},
      {USER_HEAD R"("status":{"active":1}})",
       "status.active: the key of a value given as an object must hold null"},
      {USER_HEAD R"("status":"active","last_seen":"today"})",
       R"(last_seen: unknown variant "today", expected one of "recently", "within_week", "within_month", "long_ago", "never")"},
      {USER_HEAD R"("status":"active","deleted":null})", "deleted: null where a value is required"},
      {USER_HEAD R"("status":"active","photo":{"id":")" PID R"("}})",
       R"(photo: missing field "updated_at" of struct Photo)"},
      {USER_HEAD R"("status":"active","custom_status":{"text":["busy"]}})",
       "custom_status.text: expected a string, found an array"},
      {USER_HEAD R"("status":"active","custom_status":[null,null,null,null]})",
       "custom_status[3]: trailing values, expected struct CustomStatus with 3 elements"},
      {R"({"id":")" UID R"(","display_name":null})",
       "display_name: null where a value is required"},
      {R"({"id":")" UID R"(","display_name":"Bo","status":"active"})",
       R"(missing field "username" of struct User)"},
      {R"([")" UID R"(","bo","Bo"])", "invalid length 3, expected struct User with 10 elements"},
      {"null", "expected struct User, found null"},
  };
  expect_refused<User>(refused);
}

// Has no braces and no trailing comma, so a use wraps it in braces and starts an added member with
// a comma.
#define ME_REQUIRED                                                                           \
  R"("id":")" UID R"(","username":"ana","display_name":"Ana","role":"member","locale":"en",)" \
  R"("must_change_password":false,"totp_enabled":true)"

TEST(MeGolden, each_input_is_written_back_in_the_one_form) {
  const std::string plain =
      R"({"id":")" UID R"(","username":"ana","display_name":"Ana","email":null,"role":"member",)"
      R"("locale":"en","must_change_password":false,"totp_enabled":true,"last_seen_visible":false,)"
      R"("privacy":null,"photo":null,"phone":null,"custom_status":null,"username_locked":false,)"
      R"("username_changeable_at":null})";
  // The array needs a null in fourth place for email, since position alone tells the fields apart,
  // and may stop after totp_enabled, the eighth. For "Admin" the expected text is a copy of plain
  // with one value swapped: 8 is the length of "member" with its two quotes.
  const Golden cases[] = {
      // All 15 keys, always.
      {"{" ME_REQUIRED "}", plain},
      {R"([")" UID R"(","ana","Ana",null,"member","en",false,true])", plain},
      // Any unknown role, a capitalised one included, is written as "other".
      {R"({"id":")" UID R"(","username":"ana","display_name":"Ana","role":"Admin","locale":"en",)"
       R"("must_change_password":false,"totp_enabled":true})",
       std::string(plain).replace(plain.find(R"("member")"), 8, R"("other")")},
      {R"({"role":"owner","locale":{"ar":null},"id":")" UID
       R"(","username":"ana","display_name":"Ana",)"
       R"("must_change_password":true,"totp_enabled":false,"privacy":{"last_seen":"contacts",)"
       R"("photo":"everyone","phone":"nobody","find":"contacts","messages":"everyone"},)"
       R"("custom_status":{"emoji":"e","expires_at":"x"},"username_locked":true})",
       R"({"id":")" UID R"(","username":"ana","display_name":"Ana","email":null,"role":"other",)"
       R"("locale":"ar","must_change_password":true,"totp_enabled":false,"last_seen_visible":false,)"
       R"("privacy":{"last_seen":"contacts","photo":"everyone","phone":"nobody","find":"contacts",)"
       R"("messages":"everyone"},"photo":null,"phone":null,"custom_status":{"emoji":"e","expires_at":"x"},)"
       R"("username_locked":true,"username_changeable_at":null})"},
  };
  // The written "other" must read back equal to the record read from "Admin" or "owner", so the
  // word first received cannot count in the comparison.
  expect_golden<Me>(cases);

  // An unknown locale is refused where an unknown role is not, yet a null role still fails. The
  // first input lacks role, must_change_password and totp_enabled, and the message names the first
  // of them in field order.
  const Refused refused[] = {
      {R"({"id":")" UID R"(","username":"ana","display_name":"Ana","locale":"en"})",
       R"(missing field "role" of struct Me)"},
      {R"({"locale":"fr"})", R"(locale: unknown variant "fr", expected one of "ar", "en")"},
      {R"({"locale":"EN"})", R"(locale: unknown variant "EN", expected one of "ar", "en")"},
      {R"({"role":null})", "role: null where a value is required"},
      {"{" ME_REQUIRED R"(,"last_seen_visible":null})",
       "last_seen_visible: null where a value is required"},
      {"{" ME_REQUIRED
       R"(,"privacy":{"last_seen":"everyone","photo":"everyone","phone":"everyone","messages":"everyone"}})",
       R"(privacy: missing field "find" of struct Privacy)"},
      {"{" ME_REQUIRED R"(,"privacy":["everyone","everyone","everyone","everyone","friends"]})",
       R"(privacy[4]: unknown variant "friends", expected one of "everyone", "contacts", "nobody")"},
      {R"([")" UID R"(","ana","Ana",null,"member","en",false])",
       "invalid length 7, expected struct Me with 15 elements"},
      {R"([")" UID R"(","ana","Ana"])", "invalid length 4, expected struct Me with 15 elements"},
  };
  expect_refused<Me>(refused);
}

}  // namespace
}  // namespace zelto::core
