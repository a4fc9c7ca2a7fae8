// Searching people against the fake server: the trimmed query and the fixed limit on the wire,
// the server's order in the answer, and every failure as its error code.

#include "core/chat/people/user_search.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base/text_trim.hpp"
#include "tests/chat/list/chat_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Runs users_search through the client and looks at both ends of the call: the request the fake
// server recorded, and the users or the error code handed back. A test signs in first, seeds
// people or queues a failing answer, then searches; without the sign-in the search ends before a
// request is made. Of the three people add_people() seeds, two match "ann", one by display name
// and one by username. The last test calls the trimming function directly.
class UserSearchTest : public ChatClientTest {
 public:
  void add_people() {
    chats.add_user({bob_id, "bob", "Anna Bob", "active"});
    chats.add_user({carol_id, "annette", "Carol", "disabled"});
    chats.add_user({"d0000000-0000-4000-8000-00000000000d", "dave", "Dave", "active"});
  }
};

TEST_F(UserSearchTest, sends_the_trimmed_query_with_the_limit_and_answers_in_server_order) {
  sign_in();
  add_people();

  // The text is space, tab, space, "ann", ideographic space, space; only "ann" goes out.
  auto found = run(users_search(*client, " \t ann\u3000 "));

  ASSERT_TRUE(found.ok()) << core::err_code(found.error());
  const auto sent = server.requests_to("GET", "/v1/users");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query, "q=ann&limit=20");
  ASSERT_EQ(found->size(), 2u);
  // Neither name nor status reorders or filters the answer: bob comes before annette as seeded,
  // and the disabled annette stays in.
  EXPECT_EQ((*found)[0].username, "bob");
  EXPECT_EQ((*found)[1].username, "annette");
  EXPECT_EQ((*found)[1].status, core::UserStatus::disabled);

  const auto page = nlohmann::json::parse(users_search_answer_json(*found));
  ASSERT_TRUE(page.is_array());
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["id"], bob_id);
  EXPECT_EQ(page[1]["username"], "annette");
  // The people found go to the caller alone: no conversation is added and no event is sent.
  EXPECT_TRUE(state([](const ChatState& s) { return s.list.conversations.empty(); }));
  EXPECT_TRUE(sink->take().empty());
}

TEST_F(UserSearchTest, query_text_is_form_encoded) {
  sign_in();

  ASSERT_TRUE(run(users_search(*client, "a&b c")).ok());

  // Left raw, the & would end the value of q and start another parameter.
  EXPECT_EQ(server.requests_to("GET", "/v1/users").at(0).query, "q=a%26b+c&limit=20");
}

TEST_F(UserSearchTest, nobody_found_answers_an_empty_array) {
  sign_in();
  add_people();

  auto found = run(users_search(*client, "zed"));

  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(found->empty());
  EXPECT_EQ(users_search_answer_json(*found), "[]");
}

TEST_F(UserSearchTest, failures_answer_their_error_code) {
  struct Case {
    const char* name;
    fake::FakeResponse answer;
    std::string code;
  };
  // The last two answers have status 200 but the wrong shape: a bare array where an object with
  // items is expected, and a user with nothing but an id.
  const std::vector<Case> cases = {
      {"server_error", fake::FakeResponse::problem(500, "server.error"), "server.error"},
      {"not_items", fake::FakeResponse::json(200, R"([{"id":"x"}])"), "client.protocol"},
      {"bad_user", fake::FakeResponse::json(200, R"({"items":[{"id":"x"}]})"), "client.protocol"},
  };
  sign_in();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chats.fail_next("v1/users", c.answer);

    auto found = run(users_search(*client, "ann"));

    ASSERT_FALSE(found.ok());
    EXPECT_EQ(core::err_code(found.error()), c.code);
  }
  EXPECT_TRUE(run(core::session_token(*session))) << "no failure here ends the session";
}

TEST_F(UserSearchTest, without_a_session_fails_before_any_request) {
  auto found = run(users_search(*client, "ann"));
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(core::err_code(found.error()), "client.wrong_state");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UserSearchTest, an_unauthenticated_answer_ends_the_session) {
  sign_in();
  chats.fail_next("v1/users", fake::FakeResponse::problem(401, "auth.unauthenticated"));

  auto found = run(users_search(*client, "ann"));

  ASSERT_FALSE(found.ok());
  EXPECT_EQ(core::err_code(found.error()), "auth.unauthenticated");
  EXPECT_FALSE(run(core::session_token(*session)));
}

TEST(TrimWhiteSpace, trims_unicode_white_space_at_both_ends_only) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  // The inner space of "ann lee" stays, and the lone byte 0xff, which is not valid UTF-8, is kept
  // while the space after it goes.
  for (const Case c :
       {Case{"ann", "ann"}, Case{"  ann\t\n", "ann"}, Case{"\u00a0\u2003ann lee\u3000", "ann lee"},
        Case{"   ", ""}, Case{"", ""}, Case{"\xff ", "\xff"}}) {
    EXPECT_EQ(core::trim_white_space(c.text), c.trimmed) << c.text;
  }
}

}  // namespace
}  // namespace zelto::chat::testing
