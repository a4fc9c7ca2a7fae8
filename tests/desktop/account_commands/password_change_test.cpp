// The password change in the settings and the one the server forces after a sign-in.

#include <gtest/gtest.h>

#include "tests/desktop/account_commands/account_fixture.hpp"

namespace zelto::desktop::account_testing {
namespace {

// Reads the latest password request only, so it has to be called right after the change it checks.
// With no request at all the expectation fails and "" is returned, which avoids calling back() on
// an empty list.
std::string current_sent(fake::FakeServer& server) {
  auto requests = server.requests_to("POST", "/v1/auth/password");
  EXPECT_FALSE(requests.empty());
  return requests.empty() ? "" : json::parse(requests.back().body)["current_password"];
}

TEST_F(AccountCommandsTest, a_forced_change_sends_the_kept_sign_in_password) {
  // Dave's account carries the flag that forces a change. The program keeps the password typed
  // here, which is why needs_current is false below.
  signed_in("dave", "first password");
  auto state = call("auth_state").value;
  ASSERT_EQ(state["kind"], "must_change_password");
  EXPECT_EQ(state["needs_current"], false);

  // A profile change keeps the forced state as it was.
  auto named = call("set_display_name", {{"name", "Dave"}});
  EXPECT_EQ(named.value["kind"], "must_change_password");
  EXPECT_EQ(named.value["needs_current"], false);

  // A null current counts as not given, just like a missing one, so the kept password is sent. The
  // refusal comes after the request went out and does not use that password up: the next call
  // sends it again.
  auto short_one = call("auth_change_password", {{"current", nullptr}, {"new", "short"}});
  EXPECT_EQ(short_one.value["code"], "password.too_short");
  EXPECT_EQ(current_sent(server), "first password");

  auto changed = call("auth_change_password", {{"new", "a much longer password"}});
  ASSERT_TRUE(changed.ok) << changed.value;
  EXPECT_EQ(changed.value["kind"], "signed_in");
  EXPECT_EQ(current_sent(server), "first password");
  EXPECT_EQ(server.requests_to("POST", "/v1/auth/password").back().body,
            R"({"current_password":"first password","new_password":"a much longer password"})");
  EXPECT_TRUE(published(changed.value));

  // Without the kept password only a given current one works.
  EXPECT_EQ(call("auth_change_password", {{"new", "another long password"}}).value["code"],
            "client.wrong_state");
  auto settings = call("auth_change_password",
                       {{"current", "a much longer password"}, {"new", "another long password"}});
  EXPECT_EQ(settings.value["kind"], "signed_in");
  // Unlike null, "" is a given value: it goes to the server and is refused there, where a missing
  // one ends in client.wrong_state.
  auto empty = call("auth_change_password", {{"current", ""}, {"new", "x long password"}});
  EXPECT_EQ(empty.value["code"], "password.current_wrong");
  EXPECT_EQ(current_sent(server), "") << "an empty current password is sent as it is";
}

TEST_F(AccountCommandsTest, after_a_restore_the_forced_change_asks_for_the_current_password) {
  signed_in("dave", "first password");
  // The kept password lived in the first program only. The restored session comes without it, so
  // needs_current turns true.
  start();
  auto restored = call("auth_restore");
  ASSERT_EQ(restored.value["kind"], "must_change_password");
  EXPECT_EQ(restored.value["needs_current"], true);
  // Empties the request list, so the check below shows that client.wrong_state was answered
  // without asking the server.
  server.clear();
  EXPECT_EQ(call("auth_change_password", {{"new", "a much longer password"}}).value["code"],
            "client.wrong_state");
  EXPECT_TRUE(server.requests_to("POST", "/v1/auth/password").empty());
  auto changed = call("auth_change_password",
                      {{"current", "first password"}, {"new", "a much longer password"}});
  EXPECT_EQ(changed.value["kind"], "signed_in");
}

TEST_F(AccountCommandsTest, a_failed_record_read_after_the_change_leaves_a_way_out) {
  signed_in("dave", "first password");
  // Set after the sign-in, so it hits the record read that follows the password change. The path
  // has no leading slash here, while requests_to takes one.
  auth.fail_next("v1/me", fake::FakeResponse::problem(503, "server.unavailable"));
  auto changed = call("auth_change_password", {{"new", "a much longer password"}});
  // An error is answered although the server has already taken the new password; the last call of
  // this test proves it by giving that password as the current one.
  EXPECT_EQ(changed.value["code"], "server.unavailable");
  auto state = call("auth_state").value;
  EXPECT_EQ(state["kind"], "must_change_password");
  EXPECT_EQ(state["needs_current"], true) << "the kept password is gone; the page must ask";
  EXPECT_EQ(call("auth_change_password", {{"new", "yet another password"}}).value["code"],
            "client.wrong_state");
  auto again = call("auth_change_password",
                    {{"current", "a much longer password"}, {"new", "yet another password"}});
  EXPECT_EQ(again.value["kind"], "signed_in");
}

}  // namespace
}  // namespace zelto::desktop::account_testing
