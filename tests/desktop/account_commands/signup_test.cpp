// Sign-up from the policy to the signed-in new account, the token between the mailed code and
// the completion, and the password reset.

#include <gtest/gtest.h>

#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

// The tests walk through sign-up in its order of email, mailed code and completion, and read the
// bodies the fake server received. Verifying the code gives the shell a sign-up token, which the
// completion sends; the page never passes it. Most checks concern that token's life: a taken
// username keeps it, while success, a refusal of the token itself, a request for a second code or
// a restart ends it. Without a token the completion answers client.wrong_state and sends nothing.
// last_body parses the latest POST body for a path, or records a failure and gives null JSON when
// there was none.
json last_body(fake::FakeServer& server, std::string_view path) {
  auto requests = server.requests_to("POST", path);
  EXPECT_FALSE(requests.empty()) << path;
  return requests.empty() ? json() : json::parse(requests.back().body);
}

// Runs one sign-up from start to finish with untidy input at each step, so the cleaning of the
// texts and the life of the token are checked along one path.
TEST_F(AccountCommandsTest, sign_up_normalises_each_text_and_signs_the_new_account_in) {
  start();
  accounts.set_signup_config(R"({"mode":"invite","waitlist":true})");
  auto config = call("signup_config");
  ASSERT_TRUE(config.ok) << config.value;
  // The server's configuration has no open_until, and the answer fills it in as null.
  EXPECT_EQ(config.value, json::parse(R"({"mode":"invite","waitlist":true,"open_until":null})"));
  accounts.set_signup_config(R"({"mode":"open","waitlist":false})");

  // An invitation code of spaces counts as none: the key is left out.
  for (const json& invite : {json("  "), json(nullptr)}) {
    // Lets at(0) below mean this round's request and not that of the round before.
    server.clear();
    ASSERT_TRUE(call("signup_email", {{"email", " New@Example.com\t"},
                                      {"inviteCode", invite},
                                      {"locale", {{"ar", nullptr}}}})
                    .ok);
    // The address loses its outer spaces but keeps its capitals, unlike in the password reset,
    // which lower-cases it. The locale given as {"ar":null} is sent as "ar".
    EXPECT_EQ(server.requests_to("POST", "/v1/signup/email").at(0).body,
              R"({"email":"New@Example.com","locale":"ar"})");
  }
  ASSERT_TRUE(call("signup_email",
                   {{"email", "New@Example.com"}, {"inviteCode", " inv-1 "}, {"locale", "en"}})
                  .ok);
  EXPECT_EQ(last_body(server, "/v1/signup/email")["invite_code"], "inv-1");

  // No code has been verified yet, so there is no token to send and the command stops before the
  // network.
  auto early =
      call("signup_complete",
           {{"username", "newbie"}, {"displayName", "N"}, {"password", "pw"}, {"locale", "en"}});
  EXPECT_EQ(early.value["code"], "client.wrong_state");
  EXPECT_TRUE(server.requests_to("POST", "/v1/signup/complete").empty());

  std::string code = accounts.mailed_code("New@Example.com");
  ASSERT_FALSE(code.empty());
  // Splits the code after its third character with a space and a line break; the body checked
  // below must hold the code without them.
  code.insert(3, " \n");
  ASSERT_TRUE(call("signup_verify", {{"email", " New@Example.com "}, {"code", code}}).ok);
  EXPECT_EQ(
      last_body(server, "/v1/signup/verify"),
      json({{"email", "New@Example.com"}, {"code", accounts.mailed_code("New@Example.com")}}));

  // A refusal about the username keeps the token for the next try.
  auto taken = call("signup_complete", {{"username", " ALICE "},
                                        {"displayName", " N "},
                                        {"password", " my pass "},
                                        {"locale", "en"}});
  EXPECT_EQ(taken.value["code"], "user.username_taken");
  // A copy, so that its token can still be compared after the second try has become the latest
  // request.
  const json refused = last_body(server, "/v1/signup/complete");
  EXPECT_EQ(refused["username"], "alice");
  EXPECT_EQ(refused["display_name"], "N");
  // The password keeps its outer spaces, while the username and the display name beside it are
  // trimmed.
  EXPECT_EQ(refused["password"], " my pass ");
  // The page passes neither accept_terms nor device; the shell adds both.
  EXPECT_EQ(refused["accept_terms"], true);
  EXPECT_TRUE(refused["device"].is_object());

  auto done = call("signup_complete", {{"username", " Newbie "},
                                       {"displayName", "New One"},
                                       {"password", " my pass "},
                                       {"locale", "en"}});
  ASSERT_TRUE(done.ok) << done.value;
  EXPECT_EQ(done.value["kind"], "signed_in");
  EXPECT_EQ(done.value["me"]["username"], "newbie");
  // The same token in both bodies shows that the taken username did not use it up.
  EXPECT_EQ(last_body(server, "/v1/signup/complete")["signup_token"], refused["signup_token"]);
  EXPECT_TRUE(published(done.value));
  // Signs out first, because a completion while signed in is refused with the same code, which
  // would hide whether the token is gone.
  EXPECT_EQ(call("auth_sign_out", {{"erase", true}}).value["kind"], "signed_out");

  auto after =
      call("signup_complete",
           {{"username", "other"}, {"displayName", "O"}, {"password", "pw"}, {"locale", "en"}});
  EXPECT_EQ(after.value["code"], "client.wrong_state") << "a used token is gone";
}

// Covers two ways to lose the token: the server refuses it, or the shell is started again.
TEST_F(AccountCommandsTest, a_refused_token_is_cleared_and_a_restart_forgets_it) {
  start();
  ASSERT_TRUE(call("signup_email", {{"email", "n@example.com"}, {"locale", "en"}}).ok);
  const std::string code = accounts.mailed_code("n@example.com");
  ASSERT_TRUE(call("signup_verify", {{"email", "n@example.com"}, {"code", code}}).ok);
  // The token is still held by the shell but no longer accepted by the server, so the first
  // completion is sent and refused there.
  accounts.expire_signup_tokens();
  const json args = {
      {"username", "newbie"}, {"displayName", "N"}, {"password", "pw"}, {"locale", "en"}};
  EXPECT_EQ(call("signup_complete", args).value["code"], "signup.token_invalid");
  server.clear();
  // The same arguments now fail without a request, since the refusal has cleared the token.
  EXPECT_EQ(call("signup_complete", args).value["code"], "client.wrong_state");
  EXPECT_TRUE(server.requests().empty());

  // Verifying the mailed code again gives a token to lose in the restart; the fake server accepts
  // the same code twice.
  ASSERT_TRUE(call("signup_verify", {{"email", "n@example.com"}, {"code", code}}).ok);
  server.clear();
  // A new start has no token although the server still runs with its records, so the token does
  // not outlive the running shell.
  start();
  EXPECT_EQ(call("signup_complete", args).value["code"], "client.wrong_state");
  EXPECT_TRUE(server.requests_to("POST", "/v1/signup/complete").empty());
}

// An answer that asks for a second step counts as a completed sign-up as far as the token goes.
TEST_F(AccountCommandsTest, a_sign_up_that_asks_for_a_code_uses_the_token_up) {
  start();
  ASSERT_TRUE(call("signup_email", {{"email", "n@example.com"}, {"locale", "en"}}).ok);
  ASSERT_TRUE(call("signup_verify",
                   {{"email", "n@example.com"}, {"code", accounts.mailed_code("n@example.com")}})
                  .ok);
  // Replaces the next answer on this path with a success that holds an mfa_token instead of a
  // session, so the state becomes needs_code.
  auth.fail_next("v1/signup/complete",
                 fake::FakeResponse::json(200, R"({"status":"mfa_required","mfa_token":"mfa-1"})"));
  const json args = {
      {"username", "newbie"}, {"displayName", "N"}, {"password", "pw"}, {"locale", "en"}};
  auto answer = call("signup_complete", args);
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, json::parse(R"({"kind":"needs_code"})"));
  server.clear();
  // The state is now needs_code and the token is spent, so a repeat must not reach the server.
  EXPECT_EQ(call("signup_complete", args).value["code"], "client.wrong_state");
  EXPECT_TRUE(server.requests_to("POST", "/v1/signup/complete").empty());
}

// Joining the waiting list, asking for a code and verifying it work while signed in; the
// completion alone is refused, so it cannot replace alice's session.
TEST_F(AccountCommandsTest, the_waiting_list_and_a_completion_while_signed_in) {
  signed_in("alice", "pass word");
  ASSERT_TRUE(call("signup_waitlist", {{"email", " W@Example.com "}}).ok);
  EXPECT_EQ(server.requests_to("POST", "/v1/signup/waitlist").at(0).body,
            R"({"email":"W@Example.com"})");
  ASSERT_TRUE(call("signup_email", {{"email", "n@example.com"}, {"locale", "en"}}).ok);
  ASSERT_TRUE(call("signup_verify",
                   {{"email", "n@example.com"}, {"code", accounts.mailed_code("n@example.com")}})
                  .ok);
  auto answer =
      call("signup_complete",
           {{"username", "newbie"}, {"displayName", "N"}, {"password", "pw"}, {"locale", "en"}});
  EXPECT_EQ(answer.value["code"], "client.wrong_state");
  EXPECT_TRUE(server.requests_to("POST", "/v1/signup/complete").empty());
  EXPECT_EQ(call("auth_state").value["me"]["id"], alice_id);
}

// A completion gives up the pending sign-in before its own result is known, so a failed sign-up
// does not bring the code step back.
TEST_F(AccountCommandsTest, a_sign_up_drops_a_waiting_code_step_even_when_it_fails) {
  // The account carries a second-step code, so signing in with the right password stops at
  // needs_code.
  auth.add_account({"c0de0000-0000-4000-8000-000000000003", "carol", "carol@example.com",
                    "carol pw", std::string("654321"), false});
  ShellHarness& shell = signed_in("carol", "carol pw");
  ASSERT_EQ(shell.call("auth_state").value["kind"], "needs_code");
  ASSERT_TRUE(call("signup_email", {{"email", "n@example.com"}, {"locale", "en"}}).ok);
  ASSERT_TRUE(call("signup_verify",
                   {{"email", "n@example.com"}, {"code", accounts.mailed_code("n@example.com")}})
                  .ok);
  auto taken =
      call("signup_complete",
           {{"username", "alice"}, {"displayName", "N"}, {"password", "pw"}, {"locale", "en"}});
  EXPECT_EQ(taken.value["code"], "user.username_taken");
  EXPECT_EQ(call("auth_state").value["kind"], "needs_code");
  // The state still reads needs_code, but the step behind it is gone: even carol's right code
  // 654321 is refused.
  EXPECT_EQ(call("auth_sign_in_code", {{"code", "654321"}}).value["code"], "client.wrong_state");
}

// The address and the code are cleaned before they are sent, while the new password travels
// exactly as typed.
TEST_F(AccountCommandsTest, a_reset_code_sets_the_new_password_as_typed) {
  start();
  ASSERT_TRUE(call("password_forgot", {{"email", " Alice@Example.COM "}, {"locale", "en"}}).ok);
  EXPECT_EQ(server.requests_to("POST", "/v1/auth/password/forgot").at(0).body,
            R"({"email":"alice@example.com","locale":"en"})");
  std::string code = accounts.mailed_code("alice@example.com");
  ASSERT_FALSE(code.empty());
  // Keeps the code as mailed, before a no-break space after its second character and a line break
  // at its end are put in.
  const std::string clean = code;
  code.insert(2, "\u00a0");
  code += "\n";
  // A wrong code is refused by the server and does not use up the mailed one, which works in the
  // next call.
  auto wrong = call("password_reset",
                    {{"email", "alice@example.com"}, {"code", "000000"}, {"newPassword", "x"}});
  EXPECT_EQ(wrong.value["code"], "signup.code_invalid");
  ASSERT_TRUE(
      call("password_reset",
           {{"email", "\tALICE@example.com"}, {"code", code}, {"newPassword", "  new secret  "}})
          .ok);
  EXPECT_EQ(
      last_body(server, "/v1/auth/password/reset"),
      json({{"email", "alice@example.com"}, {"code", clean}, {"new_password", "  new secret  "}}));
  EXPECT_EQ(call("auth_state").value["kind"], "signed_out") << "a reset signs nobody in";
  // Signing in with the outer spaces still in place shows that neither command trims the password.
  EXPECT_EQ(
      call("auth_sign_in", {{"login", "alice"}, {"password", "  new secret  "}}).value["kind"],
      "signed_in");
}

}  // namespace
}  // namespace zelto::desktop::account_testing
