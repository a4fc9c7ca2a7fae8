// The search commands through the dispatcher with the core built from a temporary home: the
// query argument read field by field (a bad one refused before any request), and the answers.

#include "desktop/commands/chats/search_commands.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/search_routes.hpp"
#include "tests/support/signed_in_shell.hpp"

namespace zelto::desktop {
namespace {

using core::session_testing::alice_id;
using core::session_testing::bob_id;
using nlohmann::json;

// The inherited server_, chats_ and shell_ do the work here: a test calls a command on the shell,
// then looks at both the answer and the requests the server recorded.
class SearchCommands : public testing_support::SignedInShellTest {
 protected:
  SearchCommands() : SignedInShellTest("zelto-search-cmds") {}

  // Search routes and bob are in place before the sign-in, so the server can already answer for
  // them when the shell starts.
  void SetUp() override {
    fake::install_search_routes(server_, routes_);
    chats_.add_user({bob_id, "bob", "Bob", "active"});

    start_signed_in();
    // An ASSERT that fails inside start_signed_in only leaves that function, so set-up has to stop
    // itself here.
    if (HasFatalFailure()) return;
    // Drops the requests made while signing in, so that a test counts only its own.
    server_.clear();
  }

  // Built over the inherited chats_, so a user or conversation added there is what the routes
  // search.
  fake::SearchRoutes routes_{chats_};
  std::shared_ptr<core::session_testing::MemoryKeychain> keychain_ =
      std::make_shared<core::session_testing::MemoryKeychain>();
};

TEST_F(SearchCommands, chat_search_reads_both_forms_and_refuses_a_bad_query_unsent) {
  struct Case {
    const char* name;
    json query;
    std::optional<std::string> sent;  // none: refused
  };
  // The array form goes by position: "q" is first and "kind" sixth, with null for a field left
  // out. An unknown object key such as "other" is ignored, but an eleventh array element is
  // refused. A null "newest" is refused too, though the key may be absent.
  const std::vector<Case> cases = {
      {"object", json{{"q", "plan"}, {"newest", true}, {"other", 1}}, "q=plan&sort=newest"},
      {"array", json::array({"plan", nullptr, nullptr, nullptr, nullptr, "media"}),
       "q=plan&kind=media"},
      {"no_q", json{{"newest", true}}, std::nullopt},
      {"bad_kind", json{{"q", "plan"}, {"kind", "photos"}}, std::nullopt},
      {"null_newest", json{{"q", "plan"}, {"newest", nullptr}}, std::nullopt},
      {"surplus",
       json::array({"plan", nullptr, nullptr, nullptr, nullptr, nullptr, false, 0, 0, false, 1}),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear();

    auto answer = shell_->call("chat_search", {{"query", c.query}});

    const auto requests = server_.requests_to("GET", "/v1/search/messages");
    if (c.sent) {
      ASSERT_TRUE(answer.ok) << answer.value;
      EXPECT_EQ(answer.value["items"], json::array());
      ASSERT_EQ(requests.size(), 1u);
      // Compared as a whole string, so the order of the parameters counts and a field left unset
      // must not appear.
      EXPECT_EQ(requests[0].query, *c.sent);
    } else {
      EXPECT_FALSE(answer.ok);
      ASSERT_TRUE(answer.value.is_string()) << answer.value;
      // rfind from position 0 can match only at the start, which makes this a prefix test. A
      // refused argument answers plain text, not an error object.
      EXPECT_EQ(answer.value.get<std::string>().rfind("invalid args `query`", 0), 0u)
          << answer.value;
      EXPECT_TRUE(requests.empty());
    }
  }
}

TEST_F(SearchCommands, people_commands_answer_records_and_errors) {
  // The spaces around "bo" do not stop it from finding bob.
  auto found = shell_->call("users_search", {{"query", " bo "}});
  ASSERT_TRUE(found.ok) << found.value;
  ASSERT_EQ(found.value.size(), 1u);
  EXPECT_EQ(found.value[0]["id"], bob_id);

  auto bob = shell_->call("users_get", {{"userId", bob_id}});
  ASSERT_TRUE(bob.ok) << bob.value;
  EXPECT_EQ(bob.value["username"], "bob");

  auto nobody = shell_->call("users_get", {{"userId", "ca401000-0000-4000-8000-000000000003"}});
  EXPECT_FALSE(nobody.ok);
  // Here the call did run, so the error is an object with a code, unlike the text for a bad
  // argument.
  EXPECT_EQ(nobody.value["code"], "user.not_found");
}

TEST_F(SearchCommands, chat_saved_answers_the_id_text) {
  const std::string saved_id = "5a7ed000-0000-4000-8000-000000000001";
  fake::ChatConversation saved;
  saved.id = saved_id;
  saved.kind = "saved";
  saved.created_by = alice_id;
  saved.members = {{alice_id, "owner", 0, true}};
  chats_.add_conversation(saved);
  // Adding the conversation is not enough for this test: the routes are also told which id is the
  // saved chat.
  routes_.set_saved(saved_id);

  auto answer = shell_->call("chat_saved");

  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, saved_id);
}

}  // namespace
}  // namespace zelto::desktop
