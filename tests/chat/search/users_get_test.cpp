// One person's record from the fake server: the page form, the deleted flag only when deleted,
// nothing kept, and failures as their error codes.

#include "core/chat/people/users_get.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/chat/search/search_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Fetches one person with users_get and checks the record through the JSON text written for the
// page. The person comes either from the chat model, filled by add_user, or from a reply scripted
// with routes for the next request. Nothing is remembered between calls, so the tests can count
// one request per call and expect no events.
class UsersGetTest : public SearchTest {};

TEST_F(UsersGetTest, answers_the_page_form_and_asks_again_each_time) {
  sign_in();
  chats.add_user({bob_id, "bob", "Bob", "active"});

  // Two equal calls must lead to two requests; an answer kept from the first would leave the count
  // below at one.
  for (int call = 0; call < 2; ++call) {
    auto user = run(users_get(*client, uuid(bob_id)));
    ASSERT_TRUE(user.ok()) << core::err_code(user.error());
    const auto page = nlohmann::json::parse(users_get_answer_json(*user));
    EXPECT_EQ(page["id"], bob_id);
    EXPECT_EQ(page["display_name"], "Bob");
    // The key is left out for a person who is not deleted, so the page must not expect a false
    // value.
    EXPECT_FALSE(page.contains("deleted"));
  }
  EXPECT_EQ(requests_to("/v1/users/" + bob_id), 2u);
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(UsersGetTest, a_deleted_person_carries_deleted_true) {
  sign_in();
  // The person is not in the model here; the whole record comes from the scripted reply, which is
  // how the deleted flag gets in.
  routes.answer_next("v1/users/" + bob_id,
                     fake::FakeResponse::json(200, R"({"id":")" + bob_id +
                                                       R"(","username":"bob","display_name":"Bob",)"
                                                       R"("status":"disabled","deleted":true})"));

  auto user = run(users_get(*client, uuid(bob_id)));

  ASSERT_TRUE(user.ok()) << core::err_code(user.error());
  EXPECT_EQ(nlohmann::json::parse(users_get_answer_json(*user))["deleted"], true);
}

TEST_F(UsersGetTest, failures_answer_their_error_code) {
  struct Case {
    const char* name;
    std::optional<fake::FakeResponse> answer;  // none: the model's own (nobody known)
    std::string code;
    bool ends_session;
  };
  // carol is never added to the model, so the first case gets its user.not_found from the model
  // itself. The second has status 200 but is no readable user, which is a protocol error and keeps
  // the session.
  const std::vector<Case> cases = {
      {"unknown", std::nullopt, "user.not_found", false},
      {"not_a_user", fake::FakeResponse::json(200, R"({"id":"x"})"), "client.protocol", false},
      {"unauthenticated", fake::FakeResponse::problem(401, "auth.unauthenticated"),
       "auth.unauthenticated", true},
  };
  sign_in();  // the session-ending case goes last
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) routes.answer_next("v1/users/" + carol_id, *c.answer);

    auto user = run(users_get(*client, uuid(carol_id)));

    ASSERT_FALSE(user.ok());
    EXPECT_EQ(core::err_code(user.error()), c.code);
    // True when no token is left, which is expected only after the 401.
    EXPECT_EQ(!run(core::session_token(*session)), c.ends_session);
  }
}

TEST_F(UsersGetTest, without_a_session_fails_before_any_request) {
  auto user = run(users_get(*client, uuid(bob_id)));
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(core::err_code(user.error()), "client.wrong_state");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::chat::testing
