// The message search against the fake server: the query on the wire, the server's page as the
// answer with edit deadlines filled, and failures as their error codes.

#include "core/chat/search/message_search.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/chat/search/search_fixture.hpp"

namespace zelto::chat::testing {
namespace {

// Runs chat_search_messages against the fake server and checks what goes out, what comes back and
// what is left untouched. set_page scripts a page of two hits built by hit, one sent by the
// signed-in user and one by somebody else, so the tests can tell which message gets an edit
// deadline. The answer is checked both as a record and as the text written by
// message_search_answer_json. Failures are scripted one at a time through routes, and the session
// is looked at after each.
const std::string mine_id = "e0000000-0000-4000-8000-000000000001";
const std::string theirs_id = "e0000000-0000-4000-8000-000000000002";

// Both hits are alike except for id and sender, so a difference in how they are treated can only
// come from those two. The creation time carries a +02:00 offset to show that a deadline derived
// from it keeps the offset.
std::string hit(const std::string& id, const std::string& sender) {
  return R"({"id":")" + id + R"(","conversation_id":")" + chat_id(1) +
         R"(","seq":1,"rev":0,"sender_id":")" + sender +
         R"(","client_msg_id":"e1000000-0000-4000-8000-000000000001","kind":"text",)"
         R"("body":"plan","created_at":"2025-03-01T10:00:00+02:00"})";
}

class MessageSearchTest : public SearchTest {
 public:
  // The totals do not follow from the two items: 40 estimated hits, a next offset of 20 and 40 in
  // the facets. They can reach the answer only by being passed on from the server. The highlight
  // covers the four letters of "plan" and is keyed by mine_id.
  void set_page() {
    routes.set_search_page(R"({"items":[)" + hit(mine_id, alice_id) + "," + hit(theirs_id, bob_id) +
                           R"(],"estimated_total":40,"next_offset":20,"highlights":{")" + mine_id +
                           R"(":{"body":[{"start":0,"len":4}],"files":[]}},)"
                           R"("facets":{"all":40,"files":1,"media":2,"links":3}})");
  }
};

TEST_F(MessageSearchTest, sends_the_query_and_answers_the_page_with_edit_deadlines) {
  sign_in();
  set_page();
  // The deadline needs both values: me_id decides whose messages get one, and the window gives its
  // length. Here 10:00:00 plus 600 seconds makes 10:10:00, still at +02:00.
  state([](ChatState& s) {
    s.me_id = uuid(alice_id);
    s.edit_window_seconds = 600;
  });
  core::SearchQuery query;
  // The space and the ampersand check the encoding: they go out as + and %26, so the text cannot
  // break into a second parameter.
  query.q = "plan a&b";
  query.conversation_id = uuid(chat_id(1));
  query.kind = core::SharedKind::files;
  query.newest = true;
  // Above the largest page the client asks for: 70 goes out as limit=50.
  query.limit = 70;
  query.facets = true;

  auto found = run(chat_search_messages(*client, query));

  ASSERT_TRUE(found.ok()) << core::err_code(found.error());
  const auto sent = server.requests_to("GET", "/v1/search/messages");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query, "q=plan+a%26b&conversation_id=" + chat_id(1) +
                               "&kind=files&sort=newest&limit=50&facets=kinds");
  ASSERT_EQ(found->items.size(), 2u);
  EXPECT_EQ(found->items[0].editable_until, "2025-03-01T10:10:00+02:00");
  EXPECT_FALSE(found->items[1].editable_until) << "another sender's message";

  // ordered_json keeps the keys as written. Plain json would sort them, and the order check below
  // would say nothing about the writer.
  const auto page = nlohmann::ordered_json::parse(message_search_answer_json(*found));
  std::vector<std::string> keys;
  for (const auto& [key, value] : page.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"items", "estimated_total", "next_offset", "highlights",
                                            "facets"}));
  EXPECT_EQ(page["estimated_total"], 40);
  EXPECT_EQ(page["next_offset"], 20);
  EXPECT_EQ(page["highlights"][mine_id]["body"][0]["len"], 4);
  EXPECT_EQ(page["facets"]["links"], 3);
  // A search only answers its caller: no event is emitted and the chat list stays empty, although
  // the hits name a conversation.
  EXPECT_TRUE(sink->take().empty());
  EXPECT_TRUE(state([](const ChatState& s) { return s.list.conversations.empty(); }));
}

TEST_F(MessageSearchTest, an_empty_page_answers_null_offset_and_facets) {
  sign_in();

  auto found = run(chat_search_messages(*client, core::SearchQuery{}));

  ASSERT_TRUE(found.ok());
  // A default query sends nothing but an empty q; the optional parameters are left out rather than
  // sent with default values.
  EXPECT_EQ(server.requests_to("GET", "/v1/search/messages").at(0).query, "q=");
  EXPECT_EQ(message_search_answer_json(*found),
            R"({"items":[],"estimated_total":0,"next_offset":null,"highlights":{},"facets":null})");
}

TEST_F(MessageSearchTest, failures_answer_their_error_code) {
  struct Case {
    const char* name;
    fake::FakeResponse answer;
    std::string code;
    bool ends_session;
  };
  // The not_a_page answer has status 200 and valid JSON but lacks the other keys of a page, which
  // counts as a protocol error and leaves the session alone. Only the revoked answer ends it.
  const std::vector<Case> cases = {
      {"server_error", fake::FakeResponse::problem(500, "server.error"), "server.error", false},
      {"not_a_page", fake::FakeResponse::json(200, R"({"items":[]})"), "client.protocol", false},
      {"revoked", fake::FakeResponse::problem(401, "auth.session_revoked"), "auth.session_revoked",
       true},
  };
  sign_in();  // the session-ending case goes last
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Routes are scripted without the leading slash, while the request log is searched with it.
    routes.answer_next("v1/search/messages", c.answer);

    auto found = run(chat_search_messages(*client, core::SearchQuery{"plan"}));

    ASSERT_FALSE(found.ok());
    EXPECT_EQ(core::err_code(found.error()), c.code);
    // No token left means that the session has ended, so the negation lines up with ends_session.
    EXPECT_EQ(!run(core::session_token(*session)), c.ends_session);
  }
}

TEST_F(MessageSearchTest, without_a_session_fails_before_any_request) {
  auto found = run(chat_search_messages(*client, core::SearchQuery{"plan"}));
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(core::err_code(found.error()), "client.wrong_state");
  // Looks at the whole request log and not just the search path, so a request of another kind
  // would fail the test too.
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::chat::testing
