// The account records read from the server or the page and written on, and the parts of the
// person's record they lean on.

#include <gtest/gtest.h>

#include <string>

#include "core/account/locale_value.hpp"
#include "core/account/profile_change.hpp"
#include "core/account/signup.hpp"
#include "core/account/username_check.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/me.hpp"

namespace zelto::core {
namespace {

// One input text and the text expected after reading it into a record and writing that record
// again.
struct TextCase {
  std::string in;
  std::string out;  // empty: the read fails
};

// Reads the input as T and compares the written text exactly, so key order, defaults and written
// nulls all count. An input that must be refused has an empty output and ends the check early.
template <class T>
void expect_round_trip(const TextCase& c) {
  SCOPED_TRACE(c.in);
  auto read = json::read_document<T>(c.in);
  if (c.out.empty()) {
    // The streamed part is evaluated only when the expectation fails, which here means that the
    // read succeeded, so there is a value to dereference.
    EXPECT_FALSE(read.ok()) << json::to_json(*read);
    return;
  }
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(json::to_json(*read), c.out);
}

TEST(PrivacyChange, takes_the_given_levels_and_writes_them_in_declaration_order) {
  // A null level counts as not given, and keys match by exact case, so "Photo" is ignored as
  // unknown. An array fills the levels by position: in ["everyone",null,"contacts"] the null skips
  // photo and "contacts" lands on phone. Fewer than five elements are accepted, a sixth fails. A
  // level may also be written as an object with its name as the key and null as the value, but not
  // with 1 as the value.
  const TextCase cases[] = {
      {R"({"messages":"contacts"})", R"({"messages":"contacts"})"},
      {R"({"find":"nobody","photo":"nobody"})", R"({"photo":"nobody","find":"nobody"})"},
      {R"({"photo":null})", "{}"},
      {"{}", "{}"},
      {R"({"Photo":"nobody"})", "{}"},
      {R"({"phone":{"contacts":null}})", R"({"phone":"contacts"})"},
      {R"(["everyone",null,"contacts"])", R"({"last_seen":"everyone","phone":"contacts"})"},
      {R"(["nobody","nobody","nobody","nobody","nobody"])",
       R"({"last_seen":"nobody","photo":"nobody","phone":"nobody","find":"nobody","messages":"nobody"})"},
      {R"(["nobody","nobody","nobody","nobody","nobody","nobody"])", ""},
      {R"({"photo":"friends"})", ""},
      {R"({"photo":"Nobody"})", ""},
      {R"({"photo":{"nobody":1}})", ""},
      {R"("nobody")", ""},
  };
  for (const TextCase& c : cases) expect_round_trip<PrivacyChange>(c);
}

TEST(ProfileChange, sends_only_what_is_given) {
  ProfileChange empty;
  EXPECT_EQ(json::to_json(empty), "{}");
  ProfileChange all;
  // Presence decides what is written, not the value: the empty phone, the false flag and the empty
  // privacy object all appear in the result. The fields are set in the reverse of the expected key
  // order, so the order of assignment cannot be what the writer follows.
  all.phone = "";
  all.privacy = PrivacyChange{};
  all.last_seen_visible = false;
  all.locale = Locale::ar;
  all.display_name = "A";
  EXPECT_EQ(
      json::to_json(all),
      R"({"display_name":"A","locale":"ar","last_seen_visible":false,"privacy":{},"phone":""})");
}

TEST(UsernameAvailability, reads_both_forms_and_writes_every_key) {
  // In object form username, status and can_change must be present, and a null can_change fails.
  // In array form the last two of the six places may be left out, so four elements read while
  // three or seven fail. Unknown keys such as "extra" are skipped, but a known key given twice is
  // an error. Optional values that are absent come out as null.
  const TextCase cases[] = {
      {R"({"username":"bob","status":"taken","can_change":true,"extra":[1]})",
       R"({"username":"bob","status":"taken","reason":null,"can_change":true,"blocked":null,"changeable_at":null})"},
      {R"(["bo","invalid","short",false,"too_soon","2030-01-01T00:00:00Z"])",
       R"({"username":"bo","status":"invalid","reason":"short","can_change":false,"blocked":"too_soon","changeable_at":"2030-01-01T00:00:00Z"})"},
      {R"(["bob","available",null,true])",
       R"({"username":"bob","status":"available","reason":null,"can_change":true,"blocked":null,"changeable_at":null})"},
      {R"({"username":"bob","status":"taken"})", ""},
      {R"({"username":"bob","status":"taken","can_change":null})", ""},
      {R"({"username":"bob","status":"taken","can_change":true,"status":"x"})", ""},
      {R"(["bob","available",null])", ""},
      {R"(["bob","available",null,true,null,null,null])", ""},
  };
  for (const TextCase& c : cases) expect_round_trip<UsernameAvailability>(c);
}

TEST(SignupConfig, knows_three_modes_and_an_optional_end) {
  // The end is kept as plain text and not parsed as a time, which is why "soon" passes. The mode
  // and waitlist are both required, and an unknown mode such as "beta" fails the whole read.
  const TextCase cases[] = {
      {R"({"mode":"invite","waitlist":true,"x":1})",
       R"({"mode":"invite","waitlist":true,"open_until":null})"},
      {R"({"open_until":"soon","waitlist":false,"mode":"open"})",
       R"({"mode":"open","waitlist":false,"open_until":"soon"})"},
      {R"({"mode":"beta","waitlist":false})", ""},
      {R"({"mode":"open"})", ""},
      {R"({"mode":"open","waitlist":"no"})", ""},
  };
  for (const TextCase& c : cases) expect_round_trip<SignupConfig>(c);
}

TEST(LocaleFromValue, takes_the_two_names_exactly_in_either_form) {
  // The object form needs exactly one key, with null as its value: a 1 in place of the null or a
  // second locale beside the first is refused.
  const TextCase cases[] = {
      {R"("ar")", R"("ar")"},
      {R"("en")", R"("en")"},
      {R"({"ar":null})", R"("ar")"},
      {R"("fr")", ""},
      {R"("AR")", ""},
      {R"({"ar":1})", ""},
      {R"({"ar":null,"en":null})", ""},
      {"null", ""},
      {"1", ""},
      {R"(["ar"])", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.in);
    auto locale = locale_from_value(c.in);
    // Comparing the two booleans catches a read that succeeds against the table as well as one
    // that fails against it.
    EXPECT_EQ(locale.ok(), !c.out.empty());
    if (locale.ok()) {
      EXPECT_EQ(json::to_json(*locale), c.out);
    }
  }
}

// The person's record carries the settings these commands change; what each part accepts.
TEST(MeParts, read_as_the_settings_pages_need_them) {
  // This opening ends in a comma and leaves the object open; each case adds its fields and the
  // loop adds the closing brace.
  const std::string head = R"({"id":"a11ce000-0000-4000-8000-000000000001","username":"a",)"
                           R"("display_name":"A","role":"member",)"
                           R"("must_change_password":false,"totp_enabled":false,)";
  const std::string privacy =
      R"("last_seen":"everyone","photo":"contacts","phone":"nobody","find":"everyone")";
  struct Case {
    std::string fields;
    bool reads;
  };
  // Unlike PrivacyChange, the stored privacy must carry all five levels, by key or by position,
  // though the whole of it may be null. A photo needs an id that parses as a UUID. An empty
  // custom_status is accepted, while a number as its text or an array of four elements is not.
  const Case cases[] = {
      {R"("privacy":null)", true},
      {R"("privacy":{)" + privacy + R"(,"messages":"contacts"})", true},
      {R"("privacy":{)" + privacy + "}", false},  // no messages
      {R"("privacy":{)" + privacy + R"(,"messages":null})", false},
      {R"("privacy":["everyone","contacts","nobody","everyone","contacts"])", true},
      {R"("privacy":["everyone","contacts","nobody","everyone"])", false},
      {R"("photo":{"id":"not a uuid","updated_at":"t"})", false},
      {R"("photo":{"updated_at":"t"})", false},
      {R"("photo":["a11ce000-0000-4000-8000-000000000001","t"])", true},
      {R"("custom_status":{})", true},
      {R"("custom_status":{"text":5})", false},
      {R"("custom_status":["x",null,null,null])", false},
      {R"("locale":"de")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // The "de" case brings its own locale. Adding the usual "en" there would put the key in twice,
    // and the read could then fail for that reason instead of for the unknown locale.
    const bool names_locale = c.fields.find("\"locale\"") != std::string::npos;
    const std::string text = head + (names_locale ? "" : R"("locale":"en",)") + c.fields + "}";
    EXPECT_EQ(json::read_document<Me>(text).ok(), c.reads);
  }
}

TEST(MeParts, an_unknown_role_reads_as_other) {
  for (const char* role : {"owner", "Admin", "auditor"}) {
    SCOPED_TRACE(role);
    // The starting value is one that none of the three roles should give, so a reader that left
    // the variable untouched would be noticed.
    AccountRole read = AccountRole::member;
    const std::string text = std::string("\"") + role + "\"";
    auto document = json::Document::parse(text);
    ASSERT_TRUE(document.ok());
    json::Reader reader(*document);
    ASSERT_TRUE(read_json(reader, read).ok());
    // Names match by exact case: "Admin" falls to other just as the unlisted "owner" does, and
    // neither makes the read fail.
    EXPECT_EQ(read, std::string(role) == "auditor" ? AccountRole::auditor : AccountRole::other);
  }
}

}  // namespace
}  // namespace zelto::core
