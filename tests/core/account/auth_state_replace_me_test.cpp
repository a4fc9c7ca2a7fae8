/*
 * Runs auth_state_replace_me over a table of session states, handing each the same new record. The
 * function both returns the resulting state and writes it into the SessionState, so the two are
 * checked together. On refusal the stored state must equal the one from before the call.
 */
#include "core/session/auth_state_replace_me.hpp"

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

// Id and username are fixed, so "Old" and "New" records differ in the display name alone.
Me person(std::string name) {
  Me me;
  me.id = *Uuid::parse("a11ce000-0000-4000-8000-000000000001");
  me.username = "alice";
  me.display_name = std::move(name);
  return me;
}

// A new record goes into a signed-in state only; it never signs anyone in.
TEST(AuthStateReplaceMe, replaces_the_record_of_a_signed_in_state_only) {
  struct Case {
    AuthState before;
    std::optional<AuthState> after;  // none: "client.wrong_state", nothing changed
  };
  // The flag of must_change_password is listed with both values because the replacement has to
  // carry it over unchanged.
  const Case cases[] = {
      {AuthState::signed_in(person("Old")), AuthState::signed_in(person("New"))},
      {AuthState::must_change_password(person("Old"), false),
       AuthState::must_change_password(person("New"), false)},
      {AuthState::must_change_password(person("Old"), true),
       AuthState::must_change_password(person("New"), true)},
      {AuthState::signed_out(), std::nullopt},
      {AuthState::signed_out(SignOutReason::session_ended), std::nullopt},
      {AuthState::needs_code(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::to_json(c.before));
    SessionState state;
    state.auth = c.before;
    auto answer = auth_state_replace_me(state, person("New"));
    if (c.after) {
      ASSERT_TRUE(answer.ok());
      EXPECT_EQ(*answer, *c.after);
      EXPECT_EQ(state.auth, *c.after);
    } else {
      ASSERT_FALSE(answer.ok());
      EXPECT_EQ(err_code(answer.error()), "client.wrong_state");
      EXPECT_EQ(state.auth, c.before);
    }
  }
}

}  // namespace
}  // namespace zelto::core
