// What a built request puts on the wire: method, path under the base's prefix, query order and
// encoding, bearer token, JSON body and its content type, the user agent of both clients.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/api_client.hpp"
#include "core/api/api_send.hpp"
#include "core/base/error_codes.hpp"
#include "http_test_support.hpp"

namespace zelto::core {
namespace {

using fake::FakeResponse;
using http_testing::HttpTest;

class ApiRequestWire : public HttpTest {
 protected:
  // Uses an expectation that does not stop the test, as a fatal one cannot be used in a function
  // that returns a value. With nothing captured it returns an empty request rather than touching
  // the front of an empty list.
  fake::CapturedRequest only_request() {
    auto seen = server.requests();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? fake::CapturedRequest{} : seen.front();
  }
};

// One request as the caller builds it, followed by what must arrive. In the optional fields
// nullopt means "not set" on the way in and "header absent" on the way out.
struct WireCase {
  const char* name;
  const char* method;
  const char* path;
  std::optional<std::string> token;
  QueryPairs query;
  std::optional<std::string> content_type;  // set by the caller before the body
  std::optional<std::string> json;
  // What the server saw.
  std::string target;
  std::optional<std::string> authorization;
  std::optional<std::string> seen_content_type;
};

void PrintTo(const WireCase& c, std::ostream* out) { *out << c.name; }

// In the query a space becomes "+", so a real plus has to be sent as %2B; "*", "-", "." and "_"
// stay, while "~" becomes %7E. Bytes outside ASCII are encoded one by one, so "\xc3\xa9" gives
// %C3%A9. Pairs keep their given order. If the path already has a query, they are joined with "&"
// and not a second "?". Leading slashes on the path, none or three, end up as a single one after
// the prefix.
const WireCase wire_cases[] = {
    {"get_with_token_and_query",
     "GET",
     "v1/things",
     "tok-1",
     {{"q", " a b "}, {"cursor", "c/1?"}, {"x", "\xc3\xa9&=+*-._~"}},
     std::nullopt,
     std::nullopt,
     "/api/v1/things?q=+a+b+&cursor=c%2F1%3F&x=%C3%A9%26%3D%2B*-._%7E",
     "Bearer tok-1",
     std::nullopt},
    {"pairs_after_the_path_query",
     "GET",
     "/v1/things?a=1",
     std::nullopt,
     {{"b", "2"}},
     std::nullopt,
     std::nullopt,
     "/api/v1/things?a=1&b=2",
     std::nullopt,
     std::nullopt},
    {"no_pairs_no_question_mark",
     "DELETE",
     "///v1/things/7",
     "t",
     {},
     std::nullopt,
     std::nullopt,
     "/api/v1/things/7",
     "Bearer t",
     std::nullopt},
    {"json_body",
     "POST",
     "v1/things",
     "t",
     {},
     std::nullopt,
     R"({"a":1,"b":"\u00e9"})",
     "/api/v1/things",
     "Bearer t",
     "application/json"},
    {"caller_content_type_kept",
     "PATCH",
     "v1/things/7",
     "t",
     {},
     "application/merge-patch+json",
     R"({"a":null})",
     "/api/v1/things/7",
     "Bearer t",
     "application/merge-patch+json"},
    {"no_token_no_authorization",
     "POST",
     "v1/auth/login",
     std::nullopt,
     {},
     std::nullopt,
     R"({})",
     "/api/v1/auth/login",
     std::nullopt,
     "application/json"},
};

class RequestWire : public ApiRequestWire, public ::testing::WithParamInterface<WireCase> {};

TEST_P(RequestWire, reaches_the_server_as_built) {
  const WireCase& c = GetParam();
  // The pattern answers any path below api/, so a wrongly built path shows up as a difference in
  // the target and not as a failed request.
  server.route_pattern(c.method, "api/**",
                       [](const fake::CapturedRequest&) { return FakeResponse::empty(204); });
  auto api_client = api();
  // The view points into the table row, which outlives the request.
  std::optional<std::string_view> token;
  if (c.token) token = *c.token;
  ApiRequest request = api_request_build(*api_client, c.method, c.path, token);
  if (!c.query.empty()) request.query(c.query);
  // Set before the JSON body on purpose: the body adds its own content type only where none is
  // present, which the merge-patch row depends on.
  if (c.content_type) request.header("Content-Type", *c.content_type);
  if (c.json) request.json_body(*c.json);

  auto result = run(api_send_empty(std::move(request)));
  ASSERT_TRUE(result.ok()) << err_code(result.error());
  const auto seen = only_request();
  EXPECT_EQ(seen.method, c.method);
  EXPECT_EQ(seen.target, c.target);
  EXPECT_EQ(seen.header("authorization"), c.authorization);
  EXPECT_EQ(seen.header("content-type"), c.seen_content_type);
  EXPECT_EQ(seen.body, c.json.value_or(""));
  // Looking a header up by name would not reveal a second copy, so the whole list is counted. Rows
  // without a body send none, hence at most one.
  std::size_t content_types = 0;
  for (const auto& h : seen.headers) content_types += h.name == "content-type" ? 1 : 0;
  EXPECT_LE(content_types, 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, RequestWire, ::testing::ValuesIn(wire_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiRequestWire, a_token_that_may_not_go_in_a_header_fails_and_nothing_is_sent) {
  server.route("GET", "api/v1/me",
               [](const fake::CapturedRequest&) { return FakeResponse::json(200, "{}"); });
  auto api_client = api();
  // The four tokens hold a line feed, a carriage return with line feed, the DEL character and
  // bytes beyond ASCII. A line break inside the value would otherwise begin a new header line on
  // the wire.
  for (std::string_view token : {"abc\ndef", "abc\r\nx-injected: 1", "t\x7f", "caf\xc3\xa9"}) {
    auto result = run(api_me_get(*api_client, token));
    ASSERT_FALSE(result.ok());
    const auto* protocol = result.error().get_if<CoreError::Protocol>();
    ASSERT_NE(protocol, nullptr) << err_code(result.error());
    // The message is compared in full, so it cannot repeat any part of the token.
    EXPECT_EQ(protocol->message, "request failed");
  }
  // No connection at all means the token is checked before connecting, not merely before the
  // request is written.
  EXPECT_EQ(server.connections(), 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ApiRequestWire, both_clients_send_the_user_agent_with_the_version) {
  server.script("GET", "api/v1/a", {FakeResponse::empty(204)});
  auto api_client = api();
  ASSERT_TRUE(run(api_send_empty(api_request_build(*api_client, "GET", "v1/a"))).ok());
  // Built directly on the transfer client and its own base URL, because api_request_build is given
  // the whole ApiClient and offers no choice between the two here.
  ApiRequest transfer(api_client->transfer.client, "GET",
                      config_api_url(api_client->transfer.base_url, "v1/a"));
  ASSERT_TRUE(run(api_send_empty(std::move(transfer))).ok());
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  // The version is part of the expected text, so raising it in the client means changing it here
  // too.
  for (const auto& request : seen) EXPECT_EQ(request.header("user-agent"), "Ze-Vovovar/0.5.0");
}

TEST_F(ApiRequestWire, logout_posts_without_a_body_and_me_gets_the_record) {
  server.script("POST", "api/v1/auth/logout", {FakeResponse::empty(204)});
  server.script("GET", "api/v1/me",
                {FakeResponse::json(200, R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7",)"
                                         R"("username":"ana","display_name":"Ana",)"
                                         R"("role":"member","locale":"en",)"
                                         R"("must_change_password":false,"totp_enabled":true})")});
  auto api_client = api();
  // The first call has finished before the second starts, which is what makes the order of the
  // captured requests below certain.
  ASSERT_TRUE(run(api_logout(*api_client, "tok-9")).ok());
  auto me = run(api_me_get(*api_client, "tok-9"));
  ASSERT_TRUE(me.ok()) << err_code(me.error());
  EXPECT_EQ(me->username, "ana");

  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/api/v1/auth/logout");
  EXPECT_EQ(seen[0].body, "");
  // A POST without a body still states its length as 0, but names no content type, since that
  // comes with a JSON body.
  EXPECT_EQ(seen[0].header("content-length"), "0");
  EXPECT_EQ(seen[0].header("content-type"), std::nullopt);
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_EQ(seen[1].target, "/api/v1/me");
  for (const auto& request : seen) EXPECT_EQ(request.header("authorization"), "Bearer tok-9");
}

}  // namespace
}  // namespace zelto::core
