// Starting encryption over: a refused password or a missing session changes nothing; a reset
// signs this computer out with its local data erased, even when the server cannot be told of
// the sign-out, and the other person's computer reads first no account key, then the new one
// set up after the next sign-in.

#include <filesystem>

#include "core/session/session_end.hpp"
#include "tests/encrypted/setup/account_key_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

class StartOverTest : public AccountKeyTest {
 protected:
  void SetUp() override {
    AccountKeyTest::SetUp();
    keys.set_password(alice, "pw");
  }

  // The account key bob's computer reads for alice, as base64; none when none is listed.
  std::optional<std::string> key_bob_reads(TestDevice& bob_device) {
    auto directory = run(api_e2e_user_devices(*api(), bob_device.token, uuid(alice)));
    EXPECT_TRUE(directory.ok());
    if (!directory || !directory->account_key) return std::nullopt;
    return b64(directory->account_key->public_key);
  }

  bool signed_in(TestDevice& device) {
    return run(core::session_token(*device.session)).has_value();
  }
};

TEST_F(StartOverTest, a_refused_password_leaves_everything_as_it_was) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  set_up(a1);
  const auto key = held_key(a1);
  auto refused = start_over(a1, "not the password");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(core::err_code(refused.error()), "password.current_wrong");
  EXPECT_TRUE(signed_in(a1));
  EXPECT_TRUE(std::filesystem::exists(a1.state_db()));
  ASSERT_TRUE(key);
  EXPECT_EQ(b64(held_key(a1)->seed), b64(key->seed));
  EXPECT_EQ(listed_key(alice), b64(key->public_key));
  EXPECT_TRUE(kept_blob(alice));
}

TEST_F(StartOverTest, without_a_session_nothing_is_sent) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  ASSERT_TRUE(run(core::session_sign_out(*a1.session, false)).ok());
  auto answered = start_over(a1, "pw");
  ASSERT_FALSE(answered.ok());
  EXPECT_EQ(core::err_code(answered.error()), "client.wrong_state");
  EXPECT_EQ(requests("POST", "/v1/e2e/reset"), 0u);
}

TEST_F(StartOverTest, a_reset_signs_out_erasing_and_the_contact_reads_the_new_key) {
  TestDevice& a1 = fresh_device(alice, device_a1);
  set_up(a1);
  TestDevice& b1 = device(bob, device_b1);
  const auto old_key = key_bob_reads(b1);
  ASSERT_TRUE(old_key);
  // The server cannot be told of the sign-out: the local one goes on.
  auth.fail_next("v1/auth/logout", fake::FakeResponse::close_without_answer());

  auto state = start_over(a1, "pw");
  ASSERT_TRUE(state.ok()) << core::err_code(state.error());
  EXPECT_TRUE(state->is<core::AuthState::SignedOut>());
  EXPECT_FALSE(signed_in(a1));
  EXPECT_FALSE(std::filesystem::exists(a1.state_db()));
  const auto reset = server.requests_to("POST", "/v1/e2e/reset");
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(reset[0].body), (nlohmann::json{{"password", "pw"}}));

  EXPECT_EQ(key_bob_reads(b1), std::nullopt);
  EXPECT_FALSE(kept_blob(alice));

  // Signed in again, here on a computer of its own, alice sets encryption up afresh.
  TestDevice& a2 = fresh_device(alice, device_a2);
  auto begun = begin(a2);
  ASSERT_TRUE(begun.ok()) << core::err_code(begun.error());
  ASSERT_TRUE(finish(a2, typed_back(*begun, {3, 6, 9})).ok());
  const auto new_key = key_bob_reads(b1);
  ASSERT_TRUE(new_key);
  EXPECT_NE(*new_key, *old_key);
  EXPECT_EQ(*new_key, b64(held_key(a2)->public_key));
}

}  // namespace
}  // namespace zelto::e2e
