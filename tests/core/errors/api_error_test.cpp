// Every road from a failed request to its error code.

#include "core/net/api_error.hpp"

#include <curl/curl.h>

#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/error_codes.hpp"
#include "core/records/problem.hpp"

namespace zelto::core {
namespace {

// One answer of the server and the error it must become. The first fields are the input, the
// others the expected result. The expected status is a field of its own because it need not equal
// the HTTP status: a body that reads as a Problem brings its own.
struct AnswerCase {
  const char* name;
  std::uint16_t http_status;
  // No value means the body could not be read at all, which must end in the same status-based code
  // as a body that is no Problem.
  std::optional<std::string_view> body;
  std::string_view code;
  std::optional<std::string> request_id;
  std::uint16_t status;
  // True needs both a session-ending code and status 401 in the finished error. The code
  // auth.unauthenticated with a body status of 400 gives false although HTTP said 401.
  bool ends_session;
};

class AnswerFailure : public testing::TestWithParam<AnswerCase> {};

// Runs one table row through the mapping and then asks api_error_is_session_end about the result,
// so a change in either step shows up here.
TEST_P(AnswerFailure, gives_code_request_id_and_status) {
  const AnswerCase& c = GetParam();
  CoreError error = api_error_from_response(c.http_status, c.body);
  const auto* api = error.get_if<CoreError::Api>();
  // Has to stop the test, since the lines below read through the pointer.
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(err_code(error), c.code);
  EXPECT_EQ(api->request_id, c.request_id);
  EXPECT_EQ(api->status, c.status);
  EXPECT_EQ(api_error_is_session_end(error), c.ends_session);
}

// When the body reads as a Problem, its code, status and request id are taken: HTTP 500 with a
// body saying 503 and x.y gives x.y and 503. Otherwise the HTTP status picks the code: 401 gives
// auth.unauthenticated, 429 rate_limited, 502 to 504 network.server_unavailable, other 5xx
// server.error, and the rest here server.unexpected. The neighbours 499, 505, 599 and 600 pin the
// edges of those ranges. The name field becomes the test name, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerFailure,
    testing::Values(
        AnswerCase{"revoked", 401,
                   R"({"status":401,"code":"auth.session_revoked","request_id":"r1"})",
                   "auth.session_revoked", "r1", 401, true},
        AnswerCase{"empty_401", 401, "", "auth.unauthenticated", std::nullopt, 401, true},
        AnswerCase{"unreadable_401", 401, std::nullopt, "auth.unauthenticated", std::nullopt, 401,
                   true},
        AnswerCase{"body_status_wins", 401, R"({"status":400,"code":"auth.unauthenticated"})",
                   "auth.unauthenticated", std::nullopt, 400, false},
        AnswerCase{"problem_in_500", 500, R"({"status":503,"code":"x.y"})", "x.y", std::nullopt,
                   503, false},
        AnswerCase{"no_status_key", 503, R"({"code":"x.y"})", "network.server_unavailable",
                   std::nullopt, 503, false},
        AnswerCase{"html", 403, "<html><body>Forbidden</body></html>", "server.unexpected",
                   std::nullopt, 403, false},
        AnswerCase{"trailing_comma", 429, R"({"status":429,"code":"x.y"},)", "rate_limited",
                   std::nullopt, 429, false},
        AnswerCase{"s500", 500, "", "server.error", std::nullopt, 500, false},
        AnswerCase{"s501", 501, "", "server.error", std::nullopt, 501, false},
        AnswerCase{"s502", 502, "", "network.server_unavailable", std::nullopt, 502, false},
        AnswerCase{"s504", 504, "", "network.server_unavailable", std::nullopt, 504, false},
        AnswerCase{"s505", 505, "", "server.error", std::nullopt, 505, false},
        AnswerCase{"s599", 599, "", "server.error", std::nullopt, 599, false},
        AnswerCase{"s400", 400, "", "server.unexpected", std::nullopt, 400, false},
        AnswerCase{"s499", 499, "", "server.unexpected", std::nullopt, 499, false},
        AnswerCase{"s600", 600, "", "server.unexpected", std::nullopt, 600, false},
        AnswerCase{
            "null_request_id_and_extra_keys", 404,
            R"({"status":404,"code":"message.not_found","request_id":null,"detail":{"a":[1,{"b":null}]}})",
            "message.not_found", std::nullopt, 404, false},
        AnswerCase{"empty_request_id_kept", 400, R"({"status":400,"code":"a.b","request_id":""})",
                   "a.b", "", 400, false},
        AnswerCase{"empty_code_passes", 400, R"({"status":400,"code":""})", "", std::nullopt, 400,
                   false},
        AnswerCase{"trailing_whitespace_ok", 409, "{\"status\":409,\"code\":\"a.b\"} \t\r\n", "a.b",
                   std::nullopt, 409, false},
        AnswerCase{"revoked_wrong_case_no_end", 401,
                   R"({"status":401,"code":"Auth.Session_Revoked"})", "Auth.Session_Revoked",
                   std::nullopt, 401, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Bodies that are no Problem: the HTTP status decides the code.
TEST(ProblemRead, refuses_every_malformed_body) {
  // A Problem needs a status and a code, with no key given twice. The status must be written as a
  // plain integer from 0 to 65535, so 400.0 and 4e2 are refused although they equal 400. A
  // request_id may be absent or null but not a number. Nothing may follow the object except JSON
  // whitespace, and a form feed is not part of that.
  const char* bodies[] = {
      "",
      "null",
      "[]",
      R"("text")",
      R"({"code":"a.b"})",
      R"({"status":400})",
      R"({"status":400,"code":"a.b","status":400})",
      R"({"status":-1,"code":"a.b"})",
      R"({"status":400.0,"code":"a.b"})",
      R"({"status":4e2,"code":"a.b"})",
      R"({"status":65536,"code":"a.b"})",
      R"({"status":"400","code":"a.b"})",
      R"({"status":400,"code":7})",
      R"({"status":400,"code":null})",
      R"({"status":400,"code":"a.b","request_id":5})",
      R"({"status":400,"code":"a.b"} x)",
      R"({"status":400,"code":"a.b"}{})",
      "{\"status\":400,\"code\":\"a.b\"}\f",
  };
  for (const char* body : bodies) {
    EXPECT_FALSE(problem_read(body).ok()) << body;
  }
  // The upper edge of the 16-bit status: 65535 still reads, while 65536 in the list above must not
  // wrap round to 0.
  auto max_status = problem_read(R"({"status":65535,"code":"a.b"})");
  ASSERT_TRUE(max_status.ok());
  EXPECT_EQ(max_status->status, 65535);
}

// One libcurl failure and the code it must become. The curl code alone is not enough, so the row
// also says how far the request had come.
struct TransportCase {
  const char* name;
  CURLcode curl_code;
  // Splits the same curl code in two: CURLE_RECV_ERROR is network.offline before an answer began
  // and client.protocol once it had. A timeout is network.timeout in both cases.
  bool response_started;
  std::string_view code;
};

class TransportFailureMapping : public testing::TestWithParam<TransportCase> {};

// Checks the code and that the error holds no Api part, since without a complete answer there is
// no server status or request id to report.
TEST_P(TransportFailureMapping, gives_code) {
  const TransportCase& c = GetParam();
  CoreError error = api_error_from_transport({c.curl_code, c.response_started, "detail"});
  EXPECT_EQ(err_code(error), c.code);
  EXPECT_EQ(error.get_if<CoreError::Api>(), nullptr);
}

// Before an answer begins, failures to connect, send or receive count as offline and certificate
// or handshake failures as network.tls. Once it has begun, the same errors mean a broken answer:
// CURLE_SSL_CONNECT_ERROR moves from network.tls to client.protocol. CURLE_WRITE_ERROR is what
// libcurl reports when the write callback refuses data, which is how a body over the limit shows
// up.
INSTANTIATE_TEST_SUITE_P(
    Table, TransportFailureMapping,
    testing::Values(
        TransportCase{"connect_timeout", CURLE_OPERATION_TIMEDOUT, false, "network.timeout"},
        TransportCase{"body_timeout", CURLE_OPERATION_TIMEDOUT, true, "network.timeout"},
        TransportCase{"bad_encoding", CURLE_BAD_CONTENT_ENCODING, true, "client.protocol"},
        TransportCase{"refused", CURLE_COULDNT_CONNECT, false, "network.offline"},
        TransportCase{"no_dns", CURLE_COULDNT_RESOLVE_HOST, false, "network.offline"},
        TransportCase{"no_proxy", CURLE_COULDNT_RESOLVE_PROXY, false, "network.offline"},
        TransportCase{"reset_before_answer", CURLE_RECV_ERROR, false, "network.offline"},
        TransportCase{"send_failed", CURLE_SEND_ERROR, false, "network.offline"},
        TransportCase{"empty_reply", CURLE_GOT_NOTHING, false, "network.offline"},
        TransportCase{"h2_before_answer", CURLE_HTTP2, false, "network.offline"},
        TransportCase{"untrusted", CURLE_PEER_FAILED_VERIFICATION, false, "network.tls"},
        TransportCase{"handshake", CURLE_SSL_CONNECT_ERROR, false, "network.tls"},
        TransportCase{"bad_ca_file", CURLE_SSL_CACERT_BADFILE, false, "network.tls"},
        TransportCase{"pinned_key", CURLE_SSL_PINNEDPUBKEYNOTMATCH, false, "network.tls"},
        TransportCase{"reset_in_body", CURLE_RECV_ERROR, true, "client.protocol"},
        TransportCase{"tls_in_body", CURLE_SSL_CONNECT_ERROR, true, "client.protocol"},
        TransportCase{"partial_body", CURLE_PARTIAL_FILE, true, "client.protocol"},
        TransportCase{"body_too_large", CURLE_WRITE_ERROR, true, "client.protocol"},
        TransportCase{"redirects", CURLE_TOO_MANY_REDIRECTS, false, "client.protocol"},
        TransportCase{"bad_url", CURLE_URL_MALFORMAT, false, "client.protocol"},
        TransportCase{"scheme_refused", CURLE_UNSUPPORTED_PROTOCOL, false, "client.protocol"},
        TransportCase{"aborted", CURLE_ABORTED_BY_CALLBACK, false, "client.protocol"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both failures share the code client.protocol, so the message is what tells them apart. The
// parameterized cases run under the Table/ prefix, so this plain TEST forms a suite of its own
// despite the shared name.
TEST(TransportFailureMapping, protocol_messages_say_what_failed) {
  EXPECT_EQ(api_error_from_transport({CURLE_BAD_CONTENT_ENCODING, true, ""}).message(),
            "could not decode the response");
  EXPECT_EQ(api_error_from_transport({CURLE_TOO_MANY_REDIRECTS, false, ""}).message(),
            "request failed");
}

TEST(ErrCode, fixed_codes_of_local_variants) {
  struct Case {
    CoreError error;
    std::string_view code;
  };
  // The code depends on the variant and not on the text given to it: a storage error is
  // client.storage whatever its message says. err_from_code and api_local instead carry the code
  // they were given.
  const Case cases[] = {
      {CoreError::offline(), "network.offline"},
      {CoreError::timeout(), "network.timeout"},
      {CoreError::tls(), "network.tls"},
      {CoreError::protocol("could not decode the response"), "client.protocol"},
      {CoreError::storage("no secret service"), "client.storage"},
      {CoreError::bad_config("server address must use https"), "client.config"},
      {CoreError::wrong_state(), "client.wrong_state"},
      {err_from_code("e2e.not_encrypted"), "e2e.not_encrypted"},
      {err_from_code(""), ""},
      {CoreError::api_local("file.missing"), "file.missing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(err_code(c.error), c.code);
    // A failure that arose on this device must not sign the person out, and that includes the
    // api_local error, which does have an Api part.
    EXPECT_FALSE(api_error_is_session_end(c.error));
  }
  // api_local builds an Api error without a server answer. Code that looks at the Api part finds
  // status 400 and no request id.
  const CoreError local_error = CoreError::api_local("file.missing");
  const auto* local = local_error.get_if<CoreError::Api>();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->status, 400);
  EXPECT_EQ(local->request_id, std::nullopt);
}

TEST(ErrorCodes, table_is_dotted_lower_case_and_unique) {
  std::set<std::string_view> seen;
  // Walks the whole table, so a newly added code is checked without touching this test.
  for (std::string_view code : codes::all) {
    // insert reports false in second when the code was there before, which is how a duplicate is
    // found.
    EXPECT_TRUE(seen.insert(code).second) << code;
    EXPECT_EQ(code.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_."), code.npos) << code;
    // rate_limited is the single code allowed to have no dot.
    EXPECT_TRUE(code == codes::rate_limited || code.find('.') != code.npos) << code;
  }
}

// Plays the part of the session clean-up: it notes the cause of each call and succeeds unless
// failure is set. The tests hand it over with std::ref, as a copy would collect the calls where
// the test cannot see them.
struct EndSessionProbe {
  std::vector<SessionEndCause> calls;
  std::optional<CoreError> failure;
  Result<void, CoreError> operator()(SessionEndCause cause) {
    // Noted before the failure is returned, so a call that fails is counted too.
    calls.push_back(cause);
    if (failure) return fail(*failure);
    return {};
  }
};

// One probe serves all four results, so the order matters: the success and the 403 must leave
// calls empty before the two 401 answers add to it. With a clean-up that succeeds, the caller
// still gets the original value or error back.
TEST(EndSessionOnAuthError, ends_only_on_session_ending_answers) {
  EndSessionProbe probe;
  auto value = api_end_session_on_auth_error(Result<int, CoreError>(7), std::ref(probe));
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 7);

  auto forbidden = api_end_session_on_auth_error(
      Result<int, CoreError>(fail(CoreError::api("auth.forbidden", "r", 403))), std::ref(probe));
  EXPECT_EQ(err_code(forbidden.error()), "auth.forbidden");
  EXPECT_TRUE(probe.calls.empty());

  auto revoked = api_end_session_on_auth_error(
      Result<int, CoreError>(fail(CoreError::api("auth.session_revoked", "r2", 401))),
      std::ref(probe));
  EXPECT_EQ(err_code(revoked.error()), "auth.session_revoked");
  // Uses Result<void> where the others use Result<int>, so the helper has to work for requests
  // that return no value.
  auto unauthenticated = api_end_session_on_auth_error(
      Result<void, CoreError>(fail(CoreError::api("auth.unauthenticated", std::nullopt, 401))),
      std::ref(probe));
  EXPECT_EQ(err_code(unauthenticated.error()), "auth.unauthenticated");
  // Compares the whole list, which also proves one call per answer and that each code is passed on
  // as its own cause.
  EXPECT_EQ(probe.calls, (std::vector{SessionEndCause::revoked, SessionEndCause::unauthenticated}));
}

// With failure set, the caller sees client.storage instead of auth.session_revoked, so a clean-up
// that did not finish is not hidden behind the server's answer.
TEST(EndSessionOnAuthError, failed_clean_up_replaces_the_server_error) {
  EndSessionProbe probe;
  probe.failure = CoreError::storage("secret store unreachable");
  auto result = api_end_session_on_auth_error(
      Result<int, CoreError>(fail(CoreError::api("auth.session_revoked", "r", 401))),
      std::ref(probe));
  EXPECT_EQ(err_code(result.error()), "client.storage");
}

}  // namespace
}  // namespace zelto::core
