// What the profile, status, username, privacy and language commands send, and the arguments
// they refuse before anything is sent.

#include <gtest/gtest.h>

#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

// Commands go through call() to the shell, and the fake server's record of requests shows what
// left the program. The table of settings pairs readable arguments with the exact method, path and
// body expected; its cases share one signed-in session, so their changes add up and the order of
// the rows decides the final state. The tests of unreadable arguments and of a signed-out shell
// check instead that nothing was recorded. Those two refusals differ in form: arguments that do
// not read give a plain string, a wrong state gives an object with a code.
TEST_F(AccountCommandsTest, each_setting_sends_only_itself) {
  signed_in("alice", "pass word");
  struct Case {
    std::string command;
    json args;
    std::string method;
    std::string path;
    std::string body;  // as sent, byte for byte
  };
  // Names, phone and username are trimmed, Unicode spaces included, while a status text keeps its
  // spaces. A record may be an object or a list of its fields in order:
  // ["everyone",null,"contacts"] fills last_seen and phone and skips the null between them. A
  // choice may be a string or a one-key object holding null, so {"nobody":null} reads as "nobody".
  // An unknown key such as "Photo" is ignored, and a null field is left out, but an empty phone is
  // sent as an empty string.
  const Case cases[] = {
      {"set_privacy",
       {{"change", {{"messages", "contacts"}}}},
       "PATCH",
       "/v1/me",
       R"({"privacy":{"messages":"contacts"}})"},
      {"set_privacy",
       {{"change", {{"find", "contacts"}, {"photo", "nobody"}}}},
       "PATCH",
       "/v1/me",
       R"({"privacy":{"photo":"nobody","find":"contacts"}})"},
      {"set_privacy", {{"change", {{"photo", nullptr}}}}, "PATCH", "/v1/me", R"({"privacy":{}})"},
      {"set_privacy", {{"change", json::object()}}, "PATCH", "/v1/me", R"({"privacy":{}})"},
      {"set_privacy", {{"change", {{"Photo", "nobody"}}}}, "PATCH", "/v1/me", R"({"privacy":{}})"},
      {"set_privacy",
       {{"change", json::parse(R"(["everyone",null,"contacts"])")}},
       "PATCH",
       "/v1/me",
       R"({"privacy":{"last_seen":"everyone","phone":"contacts"}})"},
      {"set_privacy",
       {{"change", json::parse(R"({"find":{"nobody":null}})")}},
       "PATCH",
       "/v1/me",
       R"({"privacy":{"find":"nobody"}})"},
      {"set_last_seen_visible",
       {{"on", false}},
       "PATCH",
       "/v1/me",
       R"({"last_seen_visible":false})"},
      {"set_locale", {{"locale", "ar"}}, "PATCH", "/v1/me", R"({"locale":"ar"})"},
      {"set_locale", {{"locale", {{"en", nullptr}}}}, "PATCH", "/v1/me", R"({"locale":"en"})"},
      {"set_display_name",
       {{"name", "\u00a0 Alice A. \t"}},
       "PATCH",
       "/v1/me",
       R"({"display_name":"Alice A."})"},
      {"set_phone", {{"phone", ""}}, "PATCH", "/v1/me", R"({"phone":""})"},
      {"set_phone", {{"phone", " +1 555 0100 "}}, "PATCH", "/v1/me", R"({"phone":"+1 555 0100"})"},
      {"set_status", {{"status", json::object()}}, "PUT", "/v1/me/status", "{}"},
      {"set_status",
       {{"status", {{"emoji", "\xf0\x9f\x99\x82"}, {"text", nullptr}}}},
       "PUT",
       "/v1/me/status",
       "{\"emoji\":\"\xf0\x9f\x99\x82\"}"},
      {"set_status",
       {{"status", json::parse(R"([null," busy ","2030-01-01T00:00:00Z"])")}},
       "PUT",
       "/v1/me/status",
       R"({"text":" busy ","expires_at":"2030-01-01T00:00:00Z"})"},
      {"set_status", {{"status", nullptr}}, "DELETE", "/v1/me/status", ""},
      {"set_status", json::object(), "DELETE", "/v1/me/status", ""},
      {"change_username",
       {{"username", " Alice.Two\u3000"}},
       "PUT",
       "/v1/me/username",
       R"({"username":"alice.two"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    // Forgets the earlier requests, so that the count of one below covers this case alone; many
    // rows share PATCH /v1/me.
    server.clear();
    auto answer = call(c.command, c.args);
    EXPECT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value["kind"], "signed_in");
    auto requests = sent(c.method, c.path);
    // Stops the test here when the count is wrong, because requests[0] must exist for the checks
    // that follow.
    ASSERT_EQ(requests.size(), 1u);
    // Compared as text, not as parsed JSON, so the order of the fields counts too: photo goes out
    // before find.
    EXPECT_EQ(requests[0].body, c.body);
    EXPECT_EQ(requests[0].header("authorization").value_or(""),
              "Bearer " + auth.issued_tokens().back());
  }
  // The answer and the published state carry what the server made of the changes.
  auto state = call("auth_state").value;
  EXPECT_EQ(state["me"]["username"], "alice.two");
  // Later rows win: the locale went from "ar" to "en", and find from "contacts" to "nobody".
  EXPECT_EQ(state["me"]["locale"], "en");
  EXPECT_EQ(state["me"]["privacy"]["find"], "nobody");
  // The last two status rows, a null and a missing argument, both send DELETE, which clears the
  // status that the rows before them had put.
  EXPECT_EQ(state["me"]["custom_status"], nullptr);
  EXPECT_TRUE(published(state));
}

// The name is trimmed and lower-cased before it goes into the query, so "  Bob.B \n" is asked for
// as bob.b, and the answer repeats that cleaned form.
TEST_F(AccountCommandsTest, the_availability_check_sends_the_name_in_the_query) {
  signed_in("alice", "pass word");
  auto answer = call("check_username", {{"username", "  Bob.B \n"}});
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, json::parse(R"({"username":"bob.b","status":"available","reason":null,)"
                                      R"("can_change":true,"blocked":null,"changeable_at":null})"));
  auto requests = sent("GET", "/v1/me/username/available");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "name=bob.b");
  // The account's own name, in any case of letters, counts as available to it.
  EXPECT_EQ(call("check_username", {{"username", "ALICE"}}).value["status"], "available");
  EXPECT_EQ(call("check_username", {{"username", "dave"}}).value["status"], "taken");
}

// Decoding fails as a whole: one bad field refuses the command, and no default takes its place.
TEST_F(AccountCommandsTest, arguments_that_do_not_read_are_refused_before_anything_is_sent) {
  signed_in("alice", "pass word");
  // Near misses of forms that do read: a privacy list of six entries although the sixth is null, a
  // locale object that names two choices, a number where a boolean belongs, and a session id of 31
  // hex digits, one short of 32.
  const std::pair<std::string, json> refused[] = {
      {"set_privacy", {{"change", {{"photo", "friends"}}}}},
      {"set_privacy",
       {{"change", json::parse(R"(["nobody","nobody","nobody","nobody","nobody",null])")}}},
      {"set_privacy", {{"change", "nobody"}}},
      {"set_last_seen_visible", {{"on", 1}}},
      {"set_last_seen_visible", {{"on", "true"}}},
      {"set_locale", {{"locale", "fr"}}},
      {"set_locale", {{"locale", "AR"}}},
      {"set_locale", {{"locale", {{"ar", 1}}}}},
      {"set_locale", {{"locale", {{"ar", nullptr}, {"en", nullptr}}}}},
      {"set_locale", json::object()},
      {"set_status", {{"status", {{"text", 5}}}}},
      {"set_status", {{"status", json::parse(R"(["a","b","c","d"])")}}},
      {"signup_email", {{"email", "a@b.c"}, {"locale", "fr"}}},
      {"security_revoke", {{"sessionId", ""}}},
      {"security_revoke", {{"sessionId", 5}}},
      {"security_revoke", {{"sessionId", "0123456789abcdef0123456789abcde"}}},
  };
  // Drops the sign-in's own requests; the check after the loop expects an empty record.
  server.clear();
  for (const auto& [command, args] : refused) {
    SCOPED_TRACE(command + " " + args.dump());
    auto answer = call(command, args);
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.is_string()) << "the shell's argument error: " << answer.value;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AccountCommandsTest, signed_out_changes_answer_wrong_state_and_send_nothing) {
  start();
  // These arguments all read, so the refusal comes from the state of the session and carries a
  // code.
  const std::pair<std::string, json> commands[] = {
      {"set_display_name", {{"name", "A"}}},
      {"set_status", {{"status", nullptr}}},
      {"change_username", {{"username", "abcd"}}},
      {"check_username", {{"username", "abcd"}}},
      {"set_privacy", {{"change", json::object()}}},
      {"set_locale", {{"locale", "ar"}}},
      {"delete_account", {{"password", "x"}}},
      {"auth_change_password", {{"current", "x"}, {"new", "y"}}},
      {"totp_setup", json::object()},
      {"security_sessions", json::object()},
  };
  for (const auto& [command, args] : commands) {
    SCOPED_TRACE(command);
    auto answer = call(command, args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["code"], "client.wrong_state");
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::desktop::account_testing
