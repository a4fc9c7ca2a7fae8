// The search, attachment, photo and space-member requests against the fake server: the exact
// method, path, query and body that reach it, and what is handed back.

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/api/api_search.hpp"
#include "core/base/error_codes.hpp"
#include "tests/core/api/requests_fixture.hpp"

namespace zelto::core {
namespace {

using fake::FakeResponse;
using testing_support::expect_authorised;
using testing_support::message_json;
using testing_support::test_token;
using testing_support::uuid;

// Drives the typed calls through the fixture's client and compares captured requests with literal
// targets and bodies. Where a table of cases shares one set of answers, the record of requests is
// cleared before each case so that only_request() finds a single one. Other tests hand back
// answers of differing shape, to pin which calls need a readable reply and which go by its status.
class SearchRequests : public testing_support::RequestsTest {};

TEST_F(SearchRequests, message_search_sends_the_query_pairs_in_their_order) {
  server_.script("GET", "v1/search/messages",
                 {FakeResponse::json(200, R"({"items":[)" + message_json +
                                              R"(],"estimated_total":41,"next_offset":20})")});
  // Fills the optional parts so that their order in the target is pinned. The limit of 200 goes
  // out as 50, newest becomes sort=newest and facets becomes facets=kinds.
  SearchQuery everything;
  everything.q = "q4 plan";
  everything.conversation_id = uuid("2222AAAA-2222-4222-8222-22222222222A");
  everything.from = uuid("33333333-3333-4333-8333-333333333333");
  everything.after = "2024-01-01T00:00:00Z";
  // The plus sign has to be sent as %2B, since a bare plus stands for a space in a form-encoded
  // query. The time keeps its +01:00 and is not converted to UTC.
  everything.before = "2024-02-01T00:00:00+01:00";
  everything.kind = SharedKind::links;
  everything.newest = true;
  everything.offset = 40;
  everything.limit = 200;
  everything.facets = true;
  // A default query still sends q, with an empty value, and leaves out the other pairs.
  const struct {
    SearchQuery query;
    std::string_view target;
  } cases[] = {
      {SearchQuery{}, "/v1/search/messages?q="},
      {everything,
       "/v1/search/messages?q=q4+plan&conversation_id=2222aaaa-2222-4222-8222-22222222222a"
       "&from=33333333-3333-4333-8333-333333333333&after=2024-01-01T00%3A00%3A00Z"
       "&before=2024-02-01T00%3A00%3A00%2B01%3A00&kind=links&sort=newest&offset=40&limit=50"
       "&facets=kinds"},
  };
  for (const auto& c : cases) {
    server_.clear();
    CoreResult<MessageSearchResults> results = run(api_search_messages(api(), test_token, c.query));
    ASSERT_TRUE(results.ok()) << err_code(results.error());
    EXPECT_EQ(results->items.size(), 1u);
    EXPECT_EQ(results->estimated_total, 41u);
    EXPECT_EQ(results->next_offset, 20u);
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, c.target);
    // query_value() gives the decoded text, so q4+plan is compared as q4 plan.
    EXPECT_EQ(request.query_value("q"), c.query.q);
    expect_authorised(request);
  }
}

TEST_F(SearchRequests, attachment_record_is_read_by_its_id) {
  const std::string path = "/v1/attachments/99999999-9999-4999-8999-999999999999";
  // Two answers for one path are handed out in order, one per request. The first has a created_at
  // of "t" and still reads, so that field is not checked as a date; the second lacks kind and
  // filename, among others.
  server_.script("GET", path,
                 {FakeResponse::json(200, R"({"id":"99999999-9999-4999-8999-999999999999",)"
                                          R"("kind":"file","filename":"a.pdf","size_bytes":10,)"
                                          R"("status":"scanning","created_at":"t"})"),
                  FakeResponse::json(200, R"({"id":"99999999-9999-4999-8999-999999999999",)"
                                          R"("status":"clean"})")});
  const Uuid id = uuid("99999999-9999-4999-8999-999999999999");

  CoreResult<Attachment> attachment = run(api_attachment_get(api(), test_token, id));
  ASSERT_TRUE(attachment.ok()) << err_code(attachment.error());
  EXPECT_EQ(attachment->status, AttachmentStatus::scanning);
  EXPECT_EQ(attachment->filename, "a.pdf");
  // Taken before the second call below, while the server has seen a single request.
  const fake::CapturedRequest request = only_request();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, path);
  expect_authorised(request);

  CoreResult<Attachment> unreadable = run(api_attachment_get(api(), test_token, id));
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(err_code(unreadable.error()), codes::client_protocol);
}

TEST_F(SearchRequests, photo_is_set_with_put_and_removed_with_delete) {
  // The wide pattern covers photo paths of different depth. PUT and DELETE get different replies,
  // so the text handed back also shows which method was sent.
  server_.route_pattern("PUT", "v1/**", [](const fake::CapturedRequest&) {
    return FakeResponse::json(200, R"({"photo":{"id":"x"}})");
  });
  server_.route_pattern("DELETE", "v1/**", [](const fake::CapturedRequest&) {
    return FakeResponse::json(200, "null");
  });
  const Uuid picture = uuid("99999999-9999-4999-8999-99999999999A");
  // Whether a picture is given decides the method: with one, PUT and a JSON body holding its id in
  // lower case; without one, DELETE and no body. The target decides just the path.
  const struct {
    PhotoTarget target;
    std::optional<Uuid> attachment;
    std::string_view method;
    std::string_view target_path;
    std::string_view body;
    std::string_view reply;
  } cases[] = {
      {PhotoTarget::me(), std::nullopt, "DELETE", "/v1/me/photo", "", "null"},
      {PhotoTarget::me(), picture, "PUT", "/v1/me/photo",
       R"({"attachment_id":"99999999-9999-4999-8999-99999999999a"})", R"({"photo":{"id":"x"}})"},
      {PhotoTarget::conversation(uuid("22222222-2222-4222-8222-222222222222")), picture, "PUT",
       "/v1/conversations/22222222-2222-4222-8222-222222222222/photo",
       R"({"attachment_id":"99999999-9999-4999-8999-99999999999a"})", R"({"photo":{"id":"x"}})"},
      {PhotoTarget::space(uuid("55555555-5555-4555-8555-555555555555")), std::nullopt, "DELETE",
       "/v1/spaces/55555555-5555-4555-8555-555555555555/photo", "", "null"},
  };
  for (const auto& c : cases) {
    server_.clear();
    CoreResult<JsonText> reply = run(api_photo_set(api(), test_token, c.target, c.attachment));
    ASSERT_TRUE(reply.ok()) << err_code(reply.error());
    // The reply is handed back as text, and a bare null counts as a successful answer.
    EXPECT_EQ(reply->text, c.reply);
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.target, c.target_path);
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.header("content-type").value_or(""), c.attachment ? "application/json" : "");
    expect_authorised(request);
  }
}

TEST_F(SearchRequests, photo_answer_must_be_json_of_any_shape) {
  // No body, plain text, and a JSON value with something after it: [1] 2 is refused although it
  // starts with a whole document. A success status is not enough here, unlike in the member
  // removal below.
  for (FakeResponse answer : {FakeResponse::empty(204), FakeResponse::text(200, "done"),
                              FakeResponse::json(200, "[1] 2")}) {
    server_.script("DELETE", "v1/me/photo", {answer});
    CoreResult<JsonText> reply = run(api_photo_set(api(), test_token, PhotoTarget::me(), {}));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(err_code(reply.error()), codes::client_protocol);
  }
}

TEST_F(SearchRequests, removing_a_space_member_succeeds_on_any_2xx_answer) {
  const Uuid space = uuid("55555555-5555-4555-8555-555555555555");
  const Uuid me = uuid("33333333-3333-4333-8333-333333333333");
  const std::string path =
      "/v1/spaces/55555555-5555-4555-8555-555555555555/members/"
      "33333333-3333-4333-8333-333333333333";
  // The reply need not be JSON, so an HTML fragment with status 200 is as good as an empty 204.
  for (FakeResponse answer : {FakeResponse::empty(204), FakeResponse::text(200, "<html>")}) {
    server_.clear();
    server_.script("DELETE", path, {answer});
    CoreResult<void> removed = run(api_space_member_remove(api(), test_token, space, me));
    EXPECT_TRUE(removed.ok()) << err_code(removed.error());
    const fake::CapturedRequest request = only_request();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.target, path);
    EXPECT_EQ(request.body, "");
    expect_authorised(request);
  }

  // A refusal keeps the server's own code. This answer takes the place of the last success
  // scripted in the loop.
  server_.script("DELETE", path, {FakeResponse::problem(403, "space.owner_cannot_leave")});
  CoreResult<void> refused = run(api_space_member_remove(api(), test_token, space, me));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(err_code(refused.error()), "space.owner_cannot_leave");
}

}  // namespace
}  // namespace zelto::core
