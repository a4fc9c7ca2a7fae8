// The chat and message requests against the fake server: the exact method, path, query and
// body that reach it, and the replies and errors handed back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/api_conversations.hpp"
#include "core/base/error_codes.hpp"
#include "tests/core/api/requests_fixture.hpp"

namespace zelto::core {
namespace {

using fake::FakeResponse;
using testing_support::conversation_json;
using testing_support::expect_authorised;
using testing_support::message_json;
using testing_support::test_token;
using testing_support::uuid;

// Written in upper case on purpose: paths carry the lower-case form.
const Uuid chat_id = uuid("2222AAAA-2222-4222-8222-22222222222A");
// Lower-case form of chat_id with its leading slash. The tests compare request.target with it
// character by character, so an id sent in the case it was written in above would not match.
const std::string chat_path = "/v1/conversations/2222aaaa-2222-4222-8222-22222222222a";

const std::string scheduled_json =
    R"({"id":"88888888-8888-4888-8888-888888888888",)"
    R"("conversation_id":"22222222-2222-4222-8222-222222222222",)"
    R"("client_msg_id":"44444444-4444-4444-8444-444444444444","kind":"text",)"
    R"("send_at":"2024-06-01T09:30:00Z","status":"pending",)"
    R"("created_at":"2024-05-01T10:00:00Z","updated_at":"2024-05-02T10:00:00Z"})";

// GoogleTest builds a new fixture object for each test, so scripted answers and captured requests
// do not carry over from one test to the next. Within a test the captured requests pile up until
// clear().
class ConversationRequests : public testing_support::RequestsTest {};

TEST_F(ConversationRequests, history_pages_send_limit_then_the_cursor) {
  server_.route_pattern("GET", "v1/conversations/*/messages", [](const fake::CapturedRequest&) {
    return FakeResponse::json(200, R"({"items":[)" + message_json + R"(],"has_more":true})");
  });
  // Newest adds no position, while the other three each name their own parameter after limit. The
  // sequence number is passed on as it is: after(-3) gives after_seq=-3, neither dropped nor
  // raised to zero.
  const struct {
    HistoryCursor cursor;
    std::string_view query;
  } cases[] = {
      {HistoryCursor::newest(), "limit=50"},
      {HistoryCursor::around(120), "limit=50&around_seq=120"},
      {HistoryCursor::before(77), "limit=50&before_seq=77"},
      {HistoryCursor::after(-3), "limit=50&after_seq=-3"},
  };
  for (const auto& c : cases) {
    // Forgets the requests of the earlier cases, since only_request() fails on more than one. The
    // route set up before the loop has to outlive this call, as it is not registered again.
    server_.clear();
    CoreResult<MessagePage> page = run(api_messages_page(api(), test_token, chat_id, c.cursor, 50));
    // Has to be fatal, because the lines below reach into the page. The streamed error is
    // evaluated just on failure, so error() is not called on a successful result.
    ASSERT_TRUE(page.ok()) << err_code(page.error());
    ASSERT_EQ(page->items.size(), 1u);
    EXPECT_EQ(page->items[0].seq, 7);
    EXPECT_TRUE(page->has_more);

    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, chat_path + "/messages?" + std::string(c.query));
    EXPECT_EQ(request.body, "");
    expect_authorised(request);
  }
}

TEST_F(ConversationRequests, thread_pages_send_limit_alone_or_with_the_position) {
  // has_more_before and has_more_after hold opposite values, so a reader that swapped them would
  // fail the check for has_more_after.
  server_.route_pattern("GET", "v1/messages/*/thread", [](const fake::CapturedRequest&) {
    return FakeResponse::json(200, R"({"root":)" + message_json +
                                       R"(,"items":[],"has_more_before":false,)"
                                       R"("has_more_after":true,"following":true,)"
                                       R"("last_read_seq":5})");
  });
  // Same id as in message_json, which the reply carries as its root, so one value serves for both
  // the path and the record read back.
  const Uuid root = uuid("11111111-1111-4111-8111-111111111111");
  const struct {
    HistoryCursor cursor;
    std::string_view target;
  } cases[] = {
      {HistoryCursor::newest(),
       "/v1/messages/11111111-1111-4111-8111-111111111111/thread?limit=50"},
      {HistoryCursor::around(9),
       "/v1/messages/11111111-1111-4111-8111-111111111111/thread?limit=50&around_seq=9"},
  };
  for (const auto& c : cases) {
    server_.clear();
    CoreResult<ThreadPage> page = run(api_thread_page(api(), test_token, root, c.cursor, 50));
    ASSERT_TRUE(page.ok()) << err_code(page.error());
    EXPECT_EQ(page->root.id, root);
    EXPECT_TRUE(page->has_more_after);
    EXPECT_EQ(page->last_read_seq, 5);
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, c.target);
    expect_authorised(request);
  }
}

TEST_F(ConversationRequests, details_are_read_from_the_chat_path) {
  // Answers the path with the lower-case id. The reply's own id differs from chat_id (2222aaaa-...
  // is asked for, 22222222-... comes back) and the call still succeeds, so the two are not checked
  // against each other.
  server_.script("GET", chat_path, {FakeResponse::json(200, conversation_json)});
  CoreResult<Conversation> chat = run(api_conversation_get(api(), test_token, chat_id));
  ASSERT_TRUE(chat.ok()) << err_code(chat.error());
  EXPECT_EQ(chat->kind, ConversationKind::group);
  EXPECT_EQ(chat->last_seq, 7);

  const fake::CapturedRequest request = only_request();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, chat_path);
  expect_authorised(request);
}

TEST_F(ConversationRequests, members_send_the_paged_list_query) {
  server_.route_pattern("GET", "v1/conversations/*/members", [](const fake::CapturedRequest&) {
    return FakeResponse::json(200, R"({"items":[],"next_cursor":"n2"})");
  });
  // A search of nothing but blanks counts as none, yet one with other text keeps its blanks: " ab
  // " goes out as q=+ab+. Reserved characters are escaped, so c/2 = becomes c%2F2+%3D and the & in
  // a&b does not start a second pair. q comes before cursor.
  const struct {
    std::string search;
    std::optional<std::string> cursor;
    std::string_view target_query;  // after the path, "?" included
  } cases[] = {
      {"", std::nullopt, ""},
      {" \t ", std::nullopt, ""},
      {"ann", std::nullopt, "?q=ann"},
      {" ab ", "c1", "?q=+ab+&cursor=c1"},
      {"", "c/2 =", "?cursor=c%2F2+%3D"},
      {"a&b", std::nullopt, "?q=a%26b"},
  };
  for (const auto& c : cases) {
    server_.clear();
    CoreResult<Page<Member>> page =
        run(api_conversation_members(api(), test_token, chat_id, c.search, c.cursor));
    ASSERT_TRUE(page.ok()) << err_code(page.error());
    EXPECT_EQ(page->next_cursor, "n2");
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, chat_path + "/members" + std::string(c.target_query));
    EXPECT_EQ(request.has_query, !c.target_query.empty());
    expect_authorised(request);
  }
}

TEST_F(ConversationRequests, deleting_a_message_succeeds_on_any_2xx_answer) {
  const std::string path = "/v1/messages/11111111-1111-4111-8111-111111111111";
  const Uuid message = uuid("11111111-1111-4111-8111-111111111111");
  // The three answers have no body, a body that is not JSON, and a small JSON object; success
  // rests on the status, whatever the body holds.
  for (FakeResponse answer : {FakeResponse::empty(204), FakeResponse::text(200, "not json"),
                              FakeResponse::json(202, R"({"ok":true})")}) {
    server_.clear();
    server_.script("DELETE", path, {answer});
    CoreResult<void> deleted = run(api_message_delete(api(), test_token, message));
    EXPECT_TRUE(deleted.ok()) << err_code(deleted.error());
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.target, path);
    EXPECT_EQ(request.body, "");
    EXPECT_FALSE(request.header("content-type").has_value());
    expect_authorised(request);
  }

  // Replaces the answer left by the last pass of the loop. The server is not cleared here, so
  // only_request() must not be used after the next call: it would count two requests.
  server_.script("DELETE", path, {FakeResponse::problem(404, "message.not_found")});
  CoreResult<void> missing = run(api_message_delete(api(), test_token, message));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(err_code(missing.error()), "message.not_found");
}

TEST_F(ConversationRequests, creating_a_chat_posts_the_written_body_as_json) {
  // One scripted answer serves all three posts, so it is repeated rather than used up, and clear()
  // in the loop leaves it in place.
  server_.script("POST", "v1/conversations", {FakeResponse::json(201, conversation_json)});
  // An absent optional leaves its key out, whereas an empty title is written as "title":"". The
  // empty last field adds no key in these cases, and the upper-case user id is written in lower
  // case.
  const struct {
    NewConversation conversation;
    std::string_view body;
  } cases[] = {
      {{ConversationKind::dm, uuid("AAAAAAAA-0000-4000-8000-00000000000A"), std::nullopt, {}},
       R"({"kind":"dm","user_id":"aaaaaaaa-0000-4000-8000-00000000000a"})"},
      {{ConversationKind::group, std::nullopt, std::nullopt, {}}, R"({"kind":"group"})"},
      {{ConversationKind::group, std::nullopt, "", {}}, R"({"kind":"group","title":""})"},
  };
  for (const auto& c : cases) {
    server_.clear();
    CoreResult<Conversation> chat = run(api_conversation_create(api(), test_token, c.conversation));
    ASSERT_TRUE(chat.ok()) << err_code(chat.error());
    EXPECT_EQ(chat->id, uuid("22222222-2222-4222-8222-222222222222"));
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/conversations");
    // Compared as text, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.header("content-type").value_or(""), "application/json");
    expect_authorised(request);
  }
}

TEST_F(ConversationRequests, changing_a_scheduled_message_patches_it_with_json) {
  const std::string path = "/v1/scheduled/88888888-8888-4888-8888-888888888888";
  server_.script("PATCH", path, {FakeResponse::json(200, scheduled_json)});
  // An absent field is left out of the body and does not become null. An update with neither field
  // set still goes out, as {}.
  const struct {
    ScheduledUpdate update;
    std::string_view body;
  } cases[] = {
      {{}, "{}"},
      {{"2024-06-01T09:30:00Z", std::nullopt}, R"({"send_at":"2024-06-01T09:30:00Z"})"},
      {{std::nullopt, "new text"}, R"({"body":"new text"})"},
  };
  for (const auto& c : cases) {
    server_.clear();
    CoreResult<ScheduledMessage> scheduled = run(api_scheduled_update(
        api(), test_token, uuid("88888888-8888-4888-8888-888888888888"), c.update));
    ASSERT_TRUE(scheduled.ok()) << err_code(scheduled.error());
    EXPECT_EQ(scheduled->status, ScheduledStatus::pending);
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "PATCH");
    EXPECT_EQ(request.target, path);
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.header("content-type").value_or(""), "application/json");
    expect_authorised(request);
  }
}

TEST_F(ConversationRequests, undecodable_answers_and_error_answers_become_the_error) {
  // The first three answers have a success status but do not read as a page: has_more is missing,
  // an item is unreadable, or there is no body. They become client_protocol with no status. The
  // problem answers keep the server's code and status, such as auth.forbidden with 403.
  const struct {
    FakeResponse answer;
    std::string_view code;
    std::optional<std::uint16_t> status;  // of an Api error
  } cases[] = {
      {FakeResponse::json(200, R"({"items":[]})"), codes::client_protocol, std::nullopt},
      {FakeResponse::json(200, R"({"items":[{"id":"x"}],"has_more":false})"),
       codes::client_protocol, std::nullopt},
      {FakeResponse::empty(204), codes::client_protocol, std::nullopt},
      {FakeResponse::problem(401, "auth.session_revoked"), "auth.session_revoked", 401},
      {FakeResponse::problem(403, "auth.forbidden"), "auth.forbidden", 403},
  };
  for (const auto& c : cases) {
    // Scripting the same path again puts this answer in place of the previous one. Requests are
    // not inspected here, so they may pile up.
    server_.script("GET", chat_path + "/messages", {c.answer});
    CoreResult<MessagePage> page =
        run(api_messages_page(api(), test_token, chat_id, HistoryCursor::newest(), 50));
    ASSERT_FALSE(page.ok()) << c.code;
    EXPECT_EQ(err_code(page.error()), c.code);
    const auto* api_error = page.error().get_if<CoreError::Api>();
    // An error of another kind gives a null pointer and so nullopt. One comparison thus checks
    // both the kind of error and its status: an Api error with status 200 would not match nullopt.
    EXPECT_EQ(api_error ? std::optional(api_error->status) : std::nullopt, c.status) << c.code;
  }
}

}  // namespace
}  // namespace zelto::core
