// What each answer of the server becomes through api_send, api_send_empty and api_send_json:
// the error of a status and body, or the reply record.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/api/api_replies.hpp"
#include "core/api/api_send.hpp"
#include "core/base/base64.hpp"
#include "core/base/error_codes.hpp"
#include "core/net/api_error.hpp"
#include "core/records/call_records.hpp"
#include "http_test_support.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using fake::FakeResponse;
using http_testing::HttpTest;

// Used whole for the successful reads and cut short for the time-out test.
const std::string me_json =
    R"({"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7","username":"ana","display_name":"Ana",)"
    R"("role":"member","locale":"en","must_change_password":false,"totp_enabled":true})";

// A started call with a key the record does not know.
const std::string call_joined_body =
    R"({"call":{"id":"00000000-0000-0000-0000-0000000000A1",)"
    R"("conversation_id":"00000000-0000-0000-0000-0000000000a2","video":false,)"
    R"("started_by":"00000000-0000-0000-0000-0000000000b1","status":"ringing",)"
    R"("created_at":"2024-05-01T10:00:00Z","participants":[]},"x":[1],)"
    R"("join":{"url":"wss://media/x","token":"t","identity":"u:d","expires_at":"e","epoch":7}})";

std::string describe(const Me& me) { return "me " + me.username; }
// An absent epoch is worded differently from any number, so a missing value cannot pass for 0.
std::string describe(const Accepted& a) {
  return a.epoch ? "epoch " + std::to_string(*a.epoch) : "no epoch";
}
// Encoding the blob again shows that the decoded bytes are right: "AAEC" has to come back as
// "AAEC".
std::string describe(const Recovery& r) {
  return "blob " + base64_encode(r.blob) + " version " + std::to_string(r.version);
}
// The call body gives the id as "...A1" and the table expects "...a1", so this also shows that ids
// are written in lower case.
std::string describe(const CallJoined& j) {
  return j.call.id.to_string() + " | " + j.join.url + " " + std::to_string(j.join.epoch);
}
std::string describe(const JsonText& v) { return "value " + v.text; }

// The reply's description, or the error's code.
template <class T>
asio::awaitable<std::string> read_as(ApiRequest request) {
  // The request is moved in because sending consumes it. The describe overload is chosen by T, so
  // one template serves all the record types in the table.
  auto result = co_await api_send_json<T>(std::move(request));
  co_return result.ok() ? describe(*result) : std::string(err_code(result.error()));
}

asio::awaitable<std::string> read_value(ApiRequest request) {
  auto result = co_await api_send_json_value(std::move(request));
  co_return result.ok() ? describe(*result) : std::string(err_code(result.error()));
}

// There is no record to describe on success, so a fixed word stands for it.
asio::awaitable<std::string> read_empty(ApiRequest request) {
  auto result = co_await api_send_empty(std::move(request));
  co_return result.ok() ? std::string("done") : std::string(err_code(result.error()));
}

using Reader = asio::awaitable<std::string> (*)(ApiRequest);

// One row of the table. The reader is a function pointer, which lets rows for different record
// types share one type, and the outcome is either a description or an error code.
struct AnswerCase {
  const char* name;
  FakeResponse answer;
  Reader read;
  std::string outcome;
};

// GoogleTest finds this overload by argument lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

FakeResponse body(std::uint16_t status, std::string text) {
  return FakeResponse::json(status, std::move(text));
}

class Answer : public HttpTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, becomes_the_record_or_the_error) {
  // The path is scripted under "api/" while the request names "v1/answer", since the client's base
  // URL carries that prefix.
  server.script("GET", "api/v1/answer", {GetParam().answer});
  auto api_client = api();
  EXPECT_EQ(run(GetParam().read(api_request_build(*api_client, "GET", "v1/answer", "t"))),
            GetParam().outcome);
}

// A record must be the whole body: a trailing line feed is allowed, a trailing "x" is not. A
// caller that wants no record accepts a 201 with any text, but a 204 cannot satisfy one that does.
// Raw values keep their surrounding spaces. The epoch spans the full unsigned 64-bit range, up to
// 18446744073709551615, and -1 is refused. "AAE" fails because base64 comes in groups of four. For
// errors, a code in the body wins over the status, so the 409 gives "chat.closed" while the empty
// 429 falls back to "rate_limited".
INSTANTIATE_TEST_SUITE_P(
    Table, Answer,
    ::testing::Values(
        AnswerCase{"me_then_line_feed", body(200, me_json + "\n"), &read_as<Me>, "me ana"},
        AnswerCase{"me_then_x", body(200, me_json + "x"), &read_as<Me>, "client.protocol"},
        AnswerCase{"created_with_a_body", body(201, "anything at all"), &read_empty, "done"},
        AnswerCase{"no_content", FakeResponse::empty(204), &read_empty, "done"},
        AnswerCase{"no_content_for_a_record", FakeResponse::empty(204), &read_as<Accepted>,
                   "client.protocol"},
        AnswerCase{"null_for_a_record", body(200, "null"), &read_as<Accepted>, "client.protocol"},
        AnswerCase{"null_for_any_value", body(200, " null "), &read_value, "value  null "},
        AnswerCase{"not_json_for_any_value", body(200, "{"), &read_value, "client.protocol"},
        AnswerCase{"accepted_empty", body(200, "{}"), &read_as<Accepted>, "no epoch"},
        AnswerCase{"accepted_null_epoch", body(200, R"({"epoch":null})"), &read_as<Accepted>,
                   "no epoch"},
        AnswerCase{"accepted_epoch", body(200, R"({"epoch":18446744073709551615})"),
                   &read_as<Accepted>, "epoch 18446744073709551615"},
        AnswerCase{"accepted_negative_epoch", body(200, R"({"epoch":-1})"), &read_as<Accepted>,
                   "client.protocol"},
        AnswerCase{"recovery", body(200, R"({"blob":"AAEC","version":3})"), &read_as<Recovery>,
                   "blob AAEC version 3"},
        AnswerCase{"recovery_without_version", body(200, R"({"blob":"AAEC"})"), &read_as<Recovery>,
                   "client.protocol"},
        AnswerCase{"recovery_bad_base64", body(200, R"({"blob":"AAE","version":3})"),
                   &read_as<Recovery>, "client.protocol"},
        AnswerCase{"call_joined_extra_key", body(200, call_joined_body), &read_as<CallJoined>,
                   "00000000-0000-0000-0000-0000000000a1 | wss://media/x 7"},
        AnswerCase{"call_joined_without_join", body(200, R"({"call":{"id":"c"}})"),
                   &read_as<CallJoined>, "client.protocol"},
        // Errors: the body's Problem, else the status.
        AnswerCase{"revoked",
                   body(401, R"({"status":401,"code":"auth.session_revoked","request_id":"r1"})"),
                   &read_empty, "auth.session_revoked"},
        AnswerCase{"rate_limited", FakeResponse::empty(429), &read_empty, "rate_limited"},
        AnswerCase{"unavailable", FakeResponse::empty(503), &read_as<Accepted>,
                   "network.server_unavailable"},
        AnswerCase{"server_error", FakeResponse::text(500, ""), &read_empty, "server.error"},
        AnswerCase{"problem", body(409, R"({"status":409,"code":"chat.closed"})"), &read_as<Me>,
                   "chat.closed"},
        AnswerCase{"html_forbidden", FakeResponse::text(403, "<html></html>", "text/html"),
                   &read_empty, "server.unexpected"}),
    [](const auto& info) { return std::string(info.param.name); });

class ApiSendTest : public HttpTest {};

TEST_F(ApiSendTest, an_error_answer_carries_the_problem_request_id_and_status) {
  server.script("GET", "api/v1/x",
                {body(401, R"({"status":401,"code":"auth.session_revoked","request_id":"r1"})")});
  auto api_client = api();
  auto result = run(api_send(api_request_build(*api_client, "GET", "v1/x", "t")));
  ASSERT_FALSE(result.ok());
  // The typed error is needed here because the table above compares codes alone and would miss a
  // lost request id or status.
  const auto* api_error = result.error().get_if<CoreError::Api>();
  ASSERT_NE(api_error, nullptr);
  EXPECT_EQ(api_error->request_id, "r1");
  EXPECT_EQ(api_error->status, 401);
  // The caller relies on this to tell an ended session from other failures, so the code from the
  // body has to survive into the error.
  EXPECT_TRUE(api_error_is_session_end(result.error()));
}

TEST_F(ApiSendTest, an_error_answer_whose_body_breaks_off_is_judged_by_its_status) {
  FakeResponse broken = body(401, R"({"status":400,"code":"x.y"})");
  broken.fault = fake::FakeFault::close_mid_body;
  // Five bytes let through {"sta and no more, so the body cannot be parsed. Had it been used, the
  // 400 and "x.y" in it would show up in the checks below.
  broken.body_bytes_before_fault = 5;
  server.script("GET", "api/v1/x", {broken});
  auto api_client = api();
  auto result = run(api_send(api_request_build(*api_client, "GET", "v1/x", "t")));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(err_code(result.error()), codes::auth_unauthenticated);
  // The status comes from the response line, which arrived in full before the connection closed.
  EXPECT_EQ(result.error().get_if<CoreError::Api>()->status, 401);
}

TEST_F(ApiSendTest, a_time_out_while_a_2xx_body_is_read_is_a_time_out) {
  FakeResponse stalled = body(200, me_json);
  // The headers and ten bytes arrive, then nothing more: the connection stays open, so only the
  // client's own limit can end the read.
  stalled.fault = fake::FakeFault::stall_mid_body;
  stalled.body_bytes_before_fault = 10;
  server.script("GET", "api/v1/me", {stalled});
  HttpClientOptions o = options();
  // Kept short because the test waits for this limit to run out.
  o.request_timeout = 100ms;
  auto quick = client(std::move(o));
  auto base = config_check_server_url(server.base_url() + "api");
  ASSERT_TRUE(base.ok());
  // Put together by hand so that the short limit applies; the same client also fills the transfer
  // slot, which this request does not use.
  const ApiClient api_client{*base, TransferClient{*base, quick}, quick};
  auto result = run(api_me_get(api_client, "t"));
  ASSERT_FALSE(result.ok());
  // The ten bytes received are not valid JSON, yet the answer must be the time-out and not a
  // protocol error about the body.
  EXPECT_EQ(err_code(result.error()), codes::network_timeout);
}

}  // namespace
}  // namespace zelto::core
