// Two-step sign-in turned on with the code of an authenticator and off again.

#include <gtest/gtest.h>

#include "core/base/base64.hpp"
#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

// The tests take two-step sign-in through set-up, enabling and disabling, with the fake server
// holding the expected code. After enabling, the shell fetches the account again, and that refresh
// is what turns totp_enabled on in the state. A failed refresh therefore leaves the old flag but
// does not fail the command. An unreadable answer to the enabling stops the command before the
// refresh.
TEST_F(AccountCommandsTest, two_step_sign_in_goes_on_with_a_code_and_off_with_the_password) {
  signed_in("alice", "pass word");
  auto setup = call("totp_setup");
  ASSERT_TRUE(setup.ok) << setup.value;
  EXPECT_EQ(setup.value["secret"], "JBFHX9CSUMMI2IFV");
  const std::string uri = setup.value["qr_data_uri"];
  const std::string prefix = "data:image/svg+xml;base64,";
  // rfind with position 0 looks at the start of the text alone, so a result of 0 means that the
  // text begins with the prefix.
  ASSERT_EQ(uri.rfind(prefix, 0), 0u);
  auto svg = core::base64_decode(uri.substr(prefix.size()));
  ASSERT_TRUE(svg);
  EXPECT_EQ(std::string(svg->begin(), svg->end()).rfind("<?xml", 0), 0u);
  EXPECT_EQ(setup.value.size(), 2u) << "the otpauth URL stays here";

  accounts.set_totp_code("314159");
  auto wrong = call("totp_enable", {{"code", "000000"}});
  EXPECT_EQ(wrong.value["code"], "auth.invalid_code");
  // Arabic-Indic digits and spaces as a phone keyboard may type them.
  auto enabled = call("totp_enable", {{"code", " \u0663\u0661\u0664 \u06f1\u06f5\u06f9 "}});
  ASSERT_TRUE(enabled.ok) << enabled.value;
  EXPECT_EQ(enabled.value, json(accounts.recovery_codes()));
  // The digits typed come from two Unicode ranges, U+0660 and U+06F0; both become ASCII and the
  // spaces go, which gives 314159.
  EXPECT_EQ(server.requests_to("POST", "/v1/auth/totp/enable").back().body, R"({"code":"314159"})");
  EXPECT_EQ(call("auth_state").value["me"]["totp_enabled"], true);

  // The leading space makes this a wrong password, and it is sent untrimmed; the code is right.
  auto wrong_password = call("totp_disable", {{"password", " pass word"}, {"code", "314159"}});
  EXPECT_EQ(wrong_password.value["code"], "password.current_wrong");
  EXPECT_EQ(server.requests_to("DELETE", "/v1/auth/totp").back().body,
            R"({"code":"314159","password":" pass word"})");
  auto disabled = call("totp_disable", {{"password", "pass word"}, {"code", "314 159"}});
  ASSERT_TRUE(disabled.ok) << disabled.value;
  EXPECT_EQ(disabled.value, nullptr);
  const json state = call("auth_state").value;
  EXPECT_EQ(state["me"]["totp_enabled"], false);
  EXPECT_TRUE(published(state));
}

TEST_F(AccountCommandsTest,
       a_revoked_session_on_enable_ends_it_and_a_failed_refresh_does_not_fail) {
  signed_in("alice", "pass word");
  ASSERT_TRUE(call("totp_setup").ok);
  // Set after the set-up, so that the account refresh behind the enabling is the request that
  // fails.
  auth.fail_next("v1/me", fake::FakeResponse::problem(503, "server.unavailable"));
  ASSERT_TRUE(call("totp_enable", {{"code", "123456"}}).ok);
  EXPECT_EQ(call("auth_state").value["me"]["totp_enabled"], false) << "the refresh failed";

  // The next command to meet the revoked token is totp_disable, and it ends the session.
  auth.revoke_token(auth.issued_tokens().back());
  EXPECT_EQ(call("totp_disable", {{"password", "pass word"}, {"code", "123456"}}).value["code"],
            "auth.session_revoked");
  EXPECT_EQ(call("auth_state").value["reason"], "session_ended");
}

TEST_F(AccountCommandsTest, an_answer_without_recovery_codes_fails_before_any_refresh) {
  signed_in("alice", "pass word");
  ASSERT_TRUE(call("totp_setup").ok);
  // A success status whose body has no recovery_codes field; the shell reports client.protocol for
  // it.
  auth.fail_next("v1/auth/totp/enable", fake::FakeResponse::json(200, R"({"codes":[]})"));
  server.clear();
  EXPECT_EQ(call("totp_enable", {{"code", "123456"}}).value["code"], "client.protocol");
  // The record was cleared after sign-in, so a GET here could come only from a refresh after the
  // failed enabling.
  EXPECT_TRUE(server.requests_to("GET", "/v1/me").empty());
}

}  // namespace
}  // namespace zelto::desktop::account_testing
