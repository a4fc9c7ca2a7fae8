// Account deletion, and the answers that end this computer's session: a revoked token on a
// change, a sign-out of this very session from the devices list.

#include <gtest/gtest.h>

#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

// These tests follow the local session and its folder on disk through the answers that end it.
// Each signs in through the fixture, makes the fake server refuse or accept a command, then
// compares auth_state with what is left in the account's folder. Deletion, or a revoked token met
// by a change, leaves the state signed out and state.db gone. A wrong password, a failed name
// check or an unknown session id leaves the session as it was.
TEST_F(AccountCommandsTest, deleting_the_account_erases_its_folder_and_a_wrong_password_nothing) {
  signed_in("alice", "pass word");
  const fs::path folder = open_account_folder();
  // Without this check, the later one that the file is gone could pass for a file that was never
  // there.
  ASSERT_TRUE(fs::exists(folder / "state.db"));

  // Two spaces instead of one make a wrong password.
  auto wrong = call("delete_account", {{"password", "pass  word"}});
  EXPECT_EQ(wrong.value["code"], "auth.invalid_credentials");
  EXPECT_EQ(call("auth_state").value["kind"], "signed_in");
  EXPECT_TRUE(fs::exists(folder / "state.db"));
  EXPECT_TRUE(accounts.account_exists(alice_id));

  auto deleted = call("delete_account", {{"password", "pass word"}});
  ASSERT_TRUE(deleted.ok) << deleted.value;
  EXPECT_EQ(deleted.value, json::parse(R"({"kind":"signed_out","reason":null})"));
  EXPECT_EQ(server.requests_to("POST", "/v1/me/delete").back().body, R"({"password":"pass word"})");
  EXPECT_FALSE(accounts.account_exists(alice_id));
  EXPECT_FALSE(fs::exists(folder / "state.db"));
  EXPECT_TRUE(published(deleted.value));

  // Nothing is left to restore after a restart.
  start();
  // The fixture's start() runs again here, and auth_restore must find no stored session to bring
  // back.
  EXPECT_EQ(call("auth_restore").value["kind"], "signed_out");
}

// Signing in as dave does not reach the signed-in state, so the command is refused here even with
// the right password, and no delete request goes out.
TEST_F(AccountCommandsTest, delete_account_needs_a_signed_in_account) {
  signed_in("dave", "first password");
  server.clear();
  EXPECT_EQ(call("delete_account", {{"password", "first password"}}).value["code"],
            "client.wrong_state");
  EXPECT_TRUE(server.requests_to("POST", "/v1/me/delete").empty());
}

TEST_F(AccountCommandsTest, a_revoked_token_ends_the_session_on_a_change_but_not_on_a_check) {
  signed_in("alice", "pass word");
  // Revokes the token this session uses; the shell learns of it from the answer to its next
  // request.
  auth.revoke_token(auth.issued_tokens().back());
  auto check = call("check_username", {{"username", "bobby"}});
  EXPECT_EQ(check.value["code"], "auth.session_revoked");
  // The name check passes the error on and leaves the session alone; the change below gets the
  // same code and ends it.
  EXPECT_EQ(call("auth_state").value["kind"], "signed_in");

  // Read while the account is still signed in, because the change below ends the session.
  const fs::path folder = open_account_folder();
  auto change = call("set_display_name", {{"name", "A"}});
  EXPECT_EQ(change.value["code"], "auth.session_revoked");
  const json ended = json::parse(R"({"kind":"signed_out","reason":"session_ended"})");
  EXPECT_EQ(call("auth_state").value, ended);
  EXPECT_TRUE(published(ended));
  EXPECT_FALSE(fs::exists(folder / "state.db")) << "a revoked session is erased";
}

TEST_F(AccountCommandsTest, sessions_are_listed_and_revoked_by_any_form_of_their_id) {
  signed_in("alice", "pass word");
  auto listed = call("security_sessions");
  ASSERT_TRUE(listed.ok) << listed.value;
  ASSERT_EQ(listed.value.size(), 1u);
  // A reference into listed.value, so listed must stay unchanged until own["id"] is used at the
  // end.
  const json& own = listed.value[0];
  EXPECT_EQ(own["current"], true);
  EXPECT_EQ(own["device"]["platform"], "linux");
  EXPECT_EQ(own.size(), 6u);

  // An unknown session: the server's 404 passes on and this session goes on.
  const std::string id = "0123abcd-0123-4567-89ab-0123456789ab";
  // The same id in capitals, without hyphens, in braces and as a URN; each must reach the server
  // as the lower-case hyphenated id.
  const std::string forms[] = {
      "0123ABCD-0123-4567-89AB-0123456789AB",
      "0123abcd0123456789ab0123456789ab",
      "{0123abcd-0123-4567-89ab-0123456789ab}",
      "URN:UUID:0123abcd-0123-4567-89AB-0123456789ab",
  };
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    server.clear();
    EXPECT_EQ(call("security_revoke", {{"sessionId", form}}).value["code"], "session.not_found");
    // The signed-in session's own background requests may come in meanwhile.
    auto requests = server.requests_to("DELETE", "/v1/auth/sessions/" + id);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "");
  }
  EXPECT_EQ(call("auth_state").value["kind"], "signed_in");

  // Signing out this very session ends it here at the next request.
  auto revoked = call("security_revoke", {{"sessionId", own["id"]}});
  ASSERT_TRUE(revoked.ok) << revoked.value;
  // The revocation itself answers null and does not sign out here; the next request meets the
  // revoked token and ends the session.
  EXPECT_EQ(revoked.value, nullptr);
  EXPECT_EQ(call("security_sessions").value["code"], "auth.session_revoked");
  EXPECT_EQ(call("auth_state").value["reason"], "session_ended");
}

}  // namespace
}  // namespace zelto::desktop::account_testing
