/*
 * Checks how an AuthState is written as JSON and how the session publishes it. The channel tests
 * change the state through a guard taken with session_lock, and the comparison with the published
 * state takes effect once that guard is released. They then look at the channel's version, or at
 * which of the token and the person the session hands out in each state.
 */
#include "core/session/auth_state.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "tests/core/session/session_fixture.hpp"

namespace zelto::core {
namespace {

using session_testing::uuid;

// Sets only the three fields without a usable default; the others keep what Me starts with, which
// is what the JSON text below spells out.
Me plain_me() {
  Me me;
  me.id = uuid("a11ce000-0000-4000-8000-000000000001");
  me.username = "alice";
  me.display_name = "Alice";
  return me;
}

// Compared as a whole string, so field order, explicit nulls and spacing are part of the check. A
// field added to Me's JSON has to be added here too.
const std::string plain_me_json =
    R"({"id":"a11ce000-0000-4000-8000-000000000001","username":"alice","display_name":"Alice",)"
    R"("email":null,"role":"member","locale":"en","must_change_password":false,)"
    R"("totp_enabled":false,"last_seen_visible":false,"privacy":null,"photo":null,)"
    R"("phone":null,"custom_status":null,"username_locked":false,)"
    R"("username_changeable_at":null})";

TEST(AuthStateWrite, writes_each_variant_with_its_tag_first) {
  struct Case {
    AuthState state;
    std::string json;
  };
  const Case cases[] = {
      {AuthState::signed_out(), R"({"kind":"signed_out","reason":null})"},
      {AuthState::signed_out(SignOutReason::session_ended),
       R"({"kind":"signed_out","reason":"session_ended"})"},
      {AuthState::signed_out(SignOutReason::code_expired),
       R"({"kind":"signed_out","reason":"code_expired"})"},
      {AuthState::needs_code(), R"({"kind":"needs_code"})"},
      {AuthState::must_change_password(plain_me(), true),
       R"({"kind":"must_change_password","me":)" + plain_me_json + R"(,"needs_current":true})"},
      {AuthState::signed_in(plain_me()), R"({"kind":"signed_in","me":)" + plain_me_json + "}"},
  };
  for (const auto& c : cases) {
    // The text already in the buffer must survive, which shows that the writer appends and does
    // not clear its output.
    std::string out = "prefix:";
    auth_state_write(c.state, out);
    EXPECT_EQ(out, "prefix:" + c.json);
  }
}

TEST(AuthStateWrite, writes_an_unknown_role_as_other) {
  Me me = plain_me();
  me.role = AccountRole::other;
  std::string out;
  auth_state_write(AuthState::signed_in(me), out);
  EXPECT_NE(out.find(R"("role":"other")"), std::string::npos);
}

// Adds a way to change the state of the fixture's session and see whether that was published.
class AuthChannelTest : public session_testing::SessionTest {
 protected:
  // Sets `auth` under the lock and releases it; answers whether the channel moved.
  bool set_and_release(AuthState next) {
    const auto before = session->auth_channel().version();
    run(change(std::move(next)));
    return session->auth_channel().version() != before;
  }

  boost::asio::awaitable<int> change(AuthState next) {
    // The guard lives until the coroutine ends, so by the time run returns in set_and_release the
    // lock has been given back.
    auto guard = co_await session_lock(*session);
    guard->auth = std::move(next);
    co_return 0;
  }
};

TEST_F(AuthChannelTest, publishes_only_real_changes) {
  EXPECT_FALSE(set_and_release(AuthState::signed_out())) << "the initial value again";
  EXPECT_TRUE(set_and_release(AuthState::signed_in(plain_me())));
  // Built afresh, so equality is judged by the contents of Me and not by identity.
  EXPECT_FALSE(set_and_release(AuthState::signed_in(plain_me()))) << "an equal Me";

  Me privacy_changed = plain_me();
  privacy_changed.privacy = Privacy{};
  privacy_changed.privacy->find = PrivacyLevel::nobody;
  EXPECT_TRUE(set_and_release(AuthState::signed_in(privacy_changed)));

  // Each state from here on builds on the one before and differs in a single respect, so a
  // comparison that overlooked that field would fail on its own line. Here an empty custom status
  // must differ from none.
  Me status_changed = privacy_changed;
  status_changed.custom_status = CustomStatus{};
  EXPECT_TRUE(set_and_release(AuthState::signed_in(status_changed)));

  EXPECT_TRUE(set_and_release(AuthState::must_change_password(status_changed, false)));
  // Only needs_current changes.
  EXPECT_TRUE(set_and_release(AuthState::must_change_password(status_changed, true)));
  EXPECT_TRUE(set_and_release(AuthState::signed_out(SignOutReason::session_ended)));
  // Only the reason goes away; the kind stays signed_out.
  EXPECT_TRUE(set_and_release(AuthState::signed_out()));
  EXPECT_EQ(session->auth_channel().get(), AuthState::signed_out());
}

TEST_F(AuthChannelTest, token_only_while_signed_in_but_me_also_when_password_must_change) {
  auto set_token = [this](AuthState next) -> boost::asio::awaitable<int> {
    auto guard = co_await session_lock(*session);
    // The token is stored in each of the three states, so an empty answer below comes from the
    // state and not from a missing token.
    guard->token = base::SecretString("tok-1");
    guard->auth = std::move(next);
    co_return 0;
  };
  run(set_token(AuthState::must_change_password(plain_me(), false)));
  EXPECT_EQ(token(), std::nullopt);
  EXPECT_EQ(run(session_current_me(*session)), plain_me());

  run(set_token(AuthState::signed_in(plain_me())));
  EXPECT_EQ(token(), "tok-1");

  run(set_token(AuthState::needs_code()));
  EXPECT_EQ(token(), std::nullopt);
  EXPECT_EQ(run(session_current_me(*session)), std::nullopt);
}

}  // namespace
}  // namespace zelto::core
