// The HTTP client against the fake server on loopback: what each failure becomes, what goes on
// the wire, and the life of transfers.

#include "core/net/http_client.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/ip/tcp.hpp>

#include "core/base/error_codes.hpp"
#include "core/runtime/task.hpp"
#include "http_test_support.hpp"
#include "tests/fake_server/test_ca.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using fake::FakeFault;
using fake::FakeResponse;
using http_testing::HttpTest;

// A port on which nothing listens: bound once, then released.
std::uint16_t closed_port() {
  asio::io_context io;
  // Port 0 lets the system pick a free port. Its number has to be read while the acceptor is open;
  // the acceptor closes on return, so a later connect to that port is refused.
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// The fault is set to strike after 10 of the 1000 body bytes. The client therefore has a status in
// hand when the body breaks off or stalls, which is what sets these cases apart from an answer
// that never begins.
FakeResponse mid_body(std::uint16_t status, FakeFault fault) {
  FakeResponse r = FakeResponse::text(status, std::string(1000, 'b'));
  r.fault = fault;
  r.body_bytes_before_fault = 10;
  return r;
}

// The chunked form, so that no length announces the size before the body comes.
FakeResponse chunked(std::size_t size) {
  // Chunk sizes are written in hex, so 1000 becomes 3e8 and 1001 becomes 3e9. The buffer has ample
  // room for the 16 digits of a 64-bit size and the closing NUL.
  char length[32];
  std::snprintf(length, sizeof length, "%zx", size);
  FakeResponse r;
  r.headers.push_back({"Transfer-Encoding", "chunked"});
  // The framing is part of the body string: the size line, the data, then the zero-size chunk and
  // empty line that end the body. Without that last chunk the client would go on waiting for more.
  r.body = std::string(length) + "\r\n" + std::string(size, 'c') + "\r\n0\r\n\r\n";
  return r;
}

// One row of the table. The arrange function runs inside the test, when the server is already up,
// so it can build URLs from the server's address and change the options before the client is made
// from them.
struct FailureCase {
  const char* name;
  // Arranges the server and the client's options; gives the URL to request.
  std::function<std::string(fake::FakeServer&, HttpClientOptions&)> arrange;
  std::string_view code;
};

// GoogleTest finds this by argument lookup and uses it when it reports the parameter; without it a
// failing row would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class TransportFailure : public HttpTest, public ::testing::WithParamInterface<FailureCase> {};

// The order matters: arrange may change the options, so the client is built only after it. The
// request is a plain GET without headers or body in each row, so the rows differ only in the
// server's script, the options and the URL.
TEST_P(TransportFailure, gives_its_error_code) {
  HttpClientOptions o = options();
  const std::string target = GetParam().arrange(server, o);
  auto c = client(std::move(o));
  auto result = run(c->send(HttpRequest{"GET", target, {}, std::nullopt}));
  ASSERT_FALSE(result.ok()) << "status " << result->status;
  EXPECT_EQ(err_code(result.error()), GetParam().code);
  // This matters for redirect_to_http: that row scripts a good answer at final on the plain port,
  // so an empty list shows that the client stopped at the redirect and did not fetch it and fail
  // later.
  EXPECT_TRUE(server.requests_to("GET", "/final").empty());
  // Likewise for plain_http_address: had the client sent anything to the plain port, the request
  // would be recorded here with tls unset.
  for (const auto& seen : server.requests()) EXPECT_TRUE(seen.tls) << "plain request " << seen.path;
}

// Scripts a single GET answer and gives the https URL for it. Paths are passed without a leading
// slash, as base_url() is joined to them directly, while recorded requests are looked up with one,
// as in /final.
std::string route(fake::FakeServer& s, std::string path, FakeResponse response) {
  s.script("GET", path, {std::move(response)});
  return s.base_url() + path;
}

// The name of each row becomes part of its test's name through the generator at the end, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, TransportFailure,
    ::testing::Values(
        FailureCase{"closed_port",
                    [](fake::FakeServer&, HttpClientOptions&) {
                      return "https://127.0.0.1:" + std::to_string(closed_port()) + "/x";
                    },
                    codes::network_offline},
        FailureCase{"untrusted_certificate",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      o.extra_ca_pem.clear();  // the system's roots alone
                      return route(s, "x", FakeResponse::text(200, "hi"));
                    },
                    codes::network_tls},
        FailureCase{"other_ca_trusted",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      // The client gets a usable CA, but not the one behind the server's
                      // certificate. An extra CA must widen what is accepted by that CA alone and
                      // not switch the check off.
                      o.extra_ca_pem = fake::unrelated_ca_pem();
                      return route(s, "x", FakeResponse::text(200, "hi"));
                    },
                    codes::network_tls},
        FailureCase{"no_answer_in_time",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      // Only the request limit shrinks; the connect limit stays at the 5 s of
                      // options(). The failure must therefore come from waiting for the answer.
                      o.request_timeout = 100ms;
                      return route(s, "x", FakeResponse::hang());
                    },
                    codes::network_timeout},
        FailureCase{"body_stalls_past_the_time_limit",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      o.request_timeout = 100ms;
                      // Headers and the first 10 bytes do arrive here, so the time limit has to
                      // cover the whole transfer and not just the wait for the answer to begin.
                      return route(s, "x", mid_body(200, FakeFault::stall_mid_body));
                    },
                    codes::network_timeout},
        FailureCase{"closed_before_answer",
                    [](fake::FakeServer& s, HttpClientOptions&) {
                      // Nothing of an answer has come, so this counts as being offline. Once a 200
                      // has begun, as in closed_mid_body, the same loss of the connection is a
                      // protocol error instead.
                      return route(s, "x", FakeResponse::close_without_answer());
                    },
                    codes::network_offline},
        FailureCase{"closed_mid_body",
                    [](fake::FakeServer& s, HttpClientOptions&) {
                      return route(s, "x", mid_body(200, FakeFault::close_mid_body));
                    },
                    codes::client_protocol},
        FailureCase{"plain_http_address",
                    [](fake::FakeServer& s, HttpClientOptions&) {
                      // The plain port would answer 200, so the error can only come from the
                      // client refusing the scheme.
                      s.script("GET", "x", {FakeResponse::text(200, "hi")});
                      return s.plain_base_url() + "x";
                    },
                    codes::client_protocol},
        FailureCase{"redirect_to_http",
                    [](fake::FakeServer& s, HttpClientOptions&) {
                      s.script("GET", "final", {FakeResponse::text(200, "hi")});
                      return route(s, "x", FakeResponse::redirect(s.plain_base_url() + "final"));
                    },
                    codes::client_protocol},
        FailureCase{"too_many_redirects",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      o.max_redirects = 3;
                      // The path redirects to itself, and the one scripted answer has to serve
                      // each hop. With a bound of 3, the client must give up rather than follow
                      // the next redirect or hand the redirect back as an answer.
                      return route(s, "loop", FakeResponse::redirect(s.base_url() + "loop"));
                    },
                    codes::client_protocol},
        FailureCase{"announced_body_over_the_bound",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      o.max_body_bytes = 1000;
                      // One byte over the bound. The row for the chunked form uses the same 1001
                      // bytes, while a body of exactly 1000 is accepted in a test further down.
                      return route(s, "x", FakeResponse::text(200, std::string(1001, 'a')));
                    },
                    codes::client_protocol},
        FailureCase{
            "headers_over_the_bound",
            [](fake::FakeServer& s, HttpClientOptions&) {
              FakeResponse r = FakeResponse::text(200, "x");
              // 300 values of 1000 bytes make over 300,000 bytes of headers, with a body of one
              // byte. The body bound is left at its default, so what fails here is the size of the
              // headers.
              for (int i = 0; i < 300; ++i) {
                r.headers.push_back({"X-Filler-" + std::to_string(i), std::string(1000, 'f')});
              }
              return route(s, "x", std::move(r));
            },
            codes::client_protocol},
        FailureCase{"chunked_body_over_the_bound",
                    [](fake::FakeServer& s, HttpClientOptions& o) {
                      o.max_body_bytes = 1000;
                      // No length is announced, so the client has to count the bytes as they come
                      // and stop once the count passes 1000.
                      return route(s, "x", chunked(1001));
                    },
                    codes::client_protocol}),
    [](const auto& info) { return std::string(info.param.name); });

class HttpClientTest : public HttpTest {};

TEST_F(HttpClientTest, follows_a_redirect_within_https_and_keeps_the_final_answer_only) {
  server.script("GET", "first",
                {FakeResponse::redirect(server.base_url() + "final").with_header("X-Hop", "1")});
  server.script("GET", "final", {FakeResponse::text(201, "done").with_header("X-Thing", "v  ")});
  auto c = client();
  auto result = get(c, "first");
  ASSERT_TRUE(result.ok()) << err_code(result.error());
  EXPECT_EQ(result->status, 201);
  EXPECT_EQ(result->body, "done");
  // The lookup ignores case, and the two spaces that end the scripted value are trimmed.
  EXPECT_EQ(result->header("x-thing"), "v");
  // Headers must be collected afresh for each hop; otherwise those of the redirect would show up
  // in the final answer.
  EXPECT_EQ(result->header("x-hop"), std::nullopt);
  EXPECT_EQ(server.requests_to("GET", "/final").size(), 1u);
}

// The same faults turn a 200 into client_protocol in the table above. For an error answer the
// status is worth more than the body, so the call succeeds and body_complete tells that the body
// is missing.
TEST_F(HttpClientTest, an_error_answer_keeps_its_status_when_its_body_is_lost) {
  server.script("GET", "broken", {mid_body(401, FakeFault::close_mid_body)});
  server.script("GET", "oversized", {FakeResponse::text(503, std::string(1001, 'e'))});
  HttpClientOptions o = options();
  o.max_body_bytes = 1000;
  auto c = client(std::move(o));
  for (const char* path : {"broken", "oversized"}) {
    auto result = get(c, path);
    ASSERT_TRUE(result.ok()) << path << ": " << err_code(result.error());
    EXPECT_EQ(result->status, std::string_view(path) == "broken" ? 401 : 503);
    EXPECT_FALSE(result->body_complete);
    // For broken, 10 bytes did arrive. They are dropped, so a caller never sees part of an error
    // body as if it were the whole.
    EXPECT_EQ(result->body, "");
  }
}

// The bound is inclusive, and it counts the body's own bytes: the chunked answer puts more than
// 1000 bytes on the wire with its framing and must still pass.
TEST_F(HttpClientTest, a_body_of_exactly_the_bound_arrives) {
  server.script("GET", "announced", {FakeResponse::text(200, std::string(1000, 'a'))});
  server.script("GET", "chunked", {chunked(1000)});
  HttpClientOptions o = options();
  o.max_body_bytes = 1000;
  auto c = client(std::move(o));
  for (const char* path : {"announced", "chunked"}) {
    auto result = get(c, path);
    ASSERT_TRUE(result.ok()) << path << ": " << err_code(result.error());
    EXPECT_EQ(result->body.size(), 1000u) << path;
    EXPECT_TRUE(result->body_complete);
  }
}

TEST_F(HttpClientTest, large_bodies_cross_whole_in_both_directions) {
  std::string upload(3 << 20, '\0');
  // The pattern shifts by one at each 4096 bytes, so neighbouring blocks differ and a lost,
  // doubled or swapped one changes the result. The cast keeps the low 8 bits.
  for (std::size_t i = 0; i < upload.size(); ++i) upload[i] = static_cast<char>(i * 7 + i / 4096);
  // 5 << 19 is 2.5 MiB, within the 3 MiB of the upload, so substr gives the full length. Reversing
  // it keeps the two directions apart: an echo of the upload would not pass.
  std::string download = upload.substr(0, 5 << 19);
  std::reverse(download.begin(), download.end());
  // The handler refers to upload and download in place, so both must live until the request is
  // answered. A damaged upload shows up as status 400.
  server.route("PUT", "blob", [&](const fake::CapturedRequest& r) {
    return FakeResponse::text(r.body == upload ? 200 : 400, download, "application/octet-stream");
  });
  auto c = client();
  auto result = run(c->send(HttpRequest{"PUT", url("blob"), {}, upload}));
  ASSERT_TRUE(result.ok()) << err_code(result.error());
  EXPECT_EQ(result->status, 200);
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
  EXPECT_TRUE(result->body == download);
  // No "Expect: 100-continue" round trip and no content type of the library's own.
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.header("expect"), std::nullopt);
  EXPECT_EQ(seen.header("content-type"), std::nullopt);
}

TEST_F(HttpClientTest, sends_the_method_and_body_as_given) {
  struct Case {
    const char* method;
    std::optional<std::string> body;
    std::string_view content_length;  // empty: none
  };
  // A missing body and an empty one are the same for POST: both announce a length of 0. GET and
  // DELETE without a body announce none, but DELETE with one sends it, here 3 bytes.
  const Case cases[] = {
      {"GET", std::nullopt, ""},         {"DELETE", std::nullopt, ""},
      {"POST", std::nullopt, "0"},       {"PUT", std::nullopt, "0"},
      {"PATCH", std::string("{}"), "2"}, {"DELETE", std::string("[1]"), "3"},
      {"POST", std::string(""), "0"},
  };
  for (const auto* method : {"GET", "DELETE", "POST", "PUT", "PATCH"}) {
    server.route(method, "m", [](const fake::CapturedRequest&) { return FakeResponse::empty(); });
  }
  auto c = client();
  for (const Case& k : cases) {
    // Drops the recorded requests so that at(0) below is this case's own. The routes set above
    // have to survive it.
    server.clear();
    auto result = run(c->send(HttpRequest{k.method, url("m"), {}, k.body}));
    ASSERT_TRUE(result.ok()) << k.method << ": " << err_code(result.error());
    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, k.method);
    EXPECT_EQ(seen.body, k.body.value_or(""));
    EXPECT_EQ(seen.header("content-length").value_or(""), k.content_length) << k.method;
  }
}

TEST_F(HttpClientTest, refuses_headers_that_may_not_go_on_the_wire_before_sending) {
  // Each row breaks one rule: a line break in the value, bytes outside ASCII, DEL, NUL, a space or
  // colon in the name, an empty name. The NUL row gives its length, 4, since a string built from
  // the bare literal would end before the NUL.
  const HttpHeader refused[] = {
      {"authorization", "Bearer abc\ndef", true},
      {"authorization", "Bearer abc\r", true},
      {"x-value", "caf\xc3\xa9"},
      {"x-value", "del\x7f"},
      {"x-value", std::string("nul\0", 4)},
      {"x value", "v"},
      {"x:value", "v"},
      {"", "v"},
  };
  auto c = client();
  for (const HttpHeader& header : refused) {
    auto result = run(c->send(HttpRequest{"GET", url("x"), {header}, std::nullopt}));
    ASSERT_FALSE(result.ok()) << header.name;
    const auto* protocol = result.error().get_if<CoreError::Protocol>();
    ASSERT_NE(protocol, nullptr);
    // The message is the same fixed text for each row, so neither the name nor the value, a bearer
    // token among them, reaches the error.
    EXPECT_EQ(protocol->message, "request failed");
  }
  auto bad_method = run(c->send(HttpRequest{"GE T", url("x"), {}, std::nullopt}));
  EXPECT_FALSE(bad_method.ok());
  // Checked once after all nine attempts: the refusal must come before a connection is even
  // opened, not merely before the request is written.
  EXPECT_EQ(server.connections(), 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, header_values_with_tabs_and_empty_values_are_sent) {
  server.script("GET", "x", {FakeResponse::empty(204)});
  auto c = client();
  // The empty value is the delicate one: curl takes a header line with nothing after the colon as
  // an order to leave that header out, so it needs its own form to be sent empty.
  auto result = run(c->send(HttpRequest{
      "GET", url("x"), {{"x-tab", "a\tb", false}, {"x-empty", "", false}}, std::nullopt}));
  ASSERT_TRUE(result.ok()) << err_code(result.error());
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.header("x-tab"), "a\tb");
  EXPECT_EQ(seen.header("x-empty"), "");
  EXPECT_EQ(seen.header("user-agent"), "zelto-test");
}

TEST_F(HttpClientTest, many_requests_at_once_share_a_few_reused_connections) {
  server.route("GET", "n", [](const fake::CapturedRequest&) {
    // The delay keeps requests open long enough to overlap, so the client has to queue them
    // instead of serving them one after another on a single idle connection.
    return FakeResponse::text(200, "n").with_delay(5ms);
  });
  auto c = client();
  std::vector<std::future<std::optional<CoreResult<HttpResponse>>>> pending;
  for (int i = 0; i < 24; ++i) {
    // All 24 are started before the first result is awaited; waiting inside this loop would make
    // them run in turn.
    pending.push_back(http_testing::start(runtime.executor(),
                                          c->send(HttpRequest{"GET", url("n"), {}, std::nullopt})));
  }
  for (auto& f : pending) {
    auto result = *f.get();
    ASSERT_TRUE(result.ok()) << err_code(result.error());
    EXPECT_EQ(result->body, "n");
  }
  const std::size_t opened = server.connections();
  EXPECT_GE(opened, 1u);
  // Six is the most connections the client may hold to this server at once; the queue test below
  // relies on the same number.
  EXPECT_LE(opened, 6u);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(get(c, "n").ok());
  // Requests sent one by one must find a kept connection, so the count stands still, and the
  // client's own count has to agree with the server's.
  EXPECT_EQ(server.connections(), opened);
  EXPECT_EQ(c->connections_opened(), opened);
}

// A kept connection's socket stays watched between its transfers; once curl closes it, its number
// comes back for a later connection, which must be watched afresh.
TEST_F(HttpClientTest, connections_the_server_drops_are_replaced_every_time) {
  server.route("GET", "ok",
               [](const fake::CapturedRequest&) { return FakeResponse::text(200, "fine"); });
  server.route("GET", "drop", [](const fake::CapturedRequest&) {
    FakeResponse dropped;
    dropped.fault = FakeFault::close_before_headers;
    return dropped;
  });
  auto c = client();
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(get(c, "ok").ok());
    EXPECT_FALSE(get(c, "drop").ok());
    auto after = get(c, "ok");
    ASSERT_TRUE(after.ok()) << err_code(after.error());
    EXPECT_EQ(after->body, "fine");
  }
  // One connection to begin with and one new one after each of the six drops make 7. It is a lower
  // bound, since a dropped request that is tried again on a fresh connection would add more.
  EXPECT_GE(c->connections_opened(), 7u);
}

// The client's timer is left running past the time-outs curl asks for with each request, and
// waits on once it ends before the one asked for last: a request that gets no answer after
// answered ones must still end on its own time, and the client go on.
TEST_F(HttpClientTest, a_request_without_answer_times_out_after_answered_ones) {
  server.route("GET", "ok",
               [](const fake::CapturedRequest&) { return FakeResponse::text(200, "fine"); });
  // One hanging answer for each round. The second round shows that a time-out leaves the timer fit
  // for the next requests.
  server.script("GET", "hang", {FakeResponse::hang(), FakeResponse::hang()});
  HttpClientOptions o = options();
  // Long enough for every answered request, TLS handshake included, on a loaded machine under
  // the sanitizers: only the hanging ones may reach it.
  o.request_timeout = 2s;
  auto c = client(std::move(o));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(get(c, "ok").ok());
    auto hung = get(c, "hang");
    ASSERT_FALSE(hung.ok());
    EXPECT_EQ(err_code(hung.error()), codes::network_timeout);
  }
  auto after = get(c, "ok");
  ASSERT_TRUE(after.ok()) << err_code(after.error());
  EXPECT_EQ(after->body, "fine");
}

// The coroutine's own parameter keeps the client alive until the transfer ends. Spawning
// c->send(...) directly does not, which the test on destroying the client depends on.
asio::awaitable<CoreResult<HttpResponse>> send_on(std::shared_ptr<HttpClient> c,
                                                  HttpRequest request) {
  co_return co_await c->send(std::move(request));
}

TEST_F(HttpClientTest, cancelling_the_caller_ends_the_transfer) {
  server.script("GET", "hang", {FakeResponse::hang()});
  server.script("GET", "ok", {FakeResponse::text(200, "fine")});
  auto c = client();
  auto handle = runtime.spawn(send_on(c, HttpRequest{"GET", url("hang"), {}, std::nullopt}));
  // Without this wait the abort could hit a task that has not sent anything yet, and the test
  // would say nothing about a running transfer.
  ASSERT_TRUE(server.wait_for_requests(1, 5s));
  handle.abort();
  EXPECT_FALSE(run(handle.join()).has_value());
  auto after = get(c, "ok");
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after->body, "fine");
}

TEST_F(HttpClientTest, a_request_waiting_for_its_turn_moves_up_when_a_place_frees) {
  server.script("GET", "hang", {FakeResponse::hang()});
  server.script("GET", "ok", {FakeResponse::text(200, "fine")});
  auto c = client();
  std::vector<TaskHandle<CoreResult<HttpResponse>>> hanging;
  // Six hanging transfers take up each place the client has, so whatever is sent next must queue.
  for (int i = 0; i < 6; ++i) {
    hanging.push_back(runtime.spawn(send_on(c, HttpRequest{"GET", url("hang"), {}, std::nullopt})));
  }
  ASSERT_TRUE(server.wait_for_requests(6, 5s));
  auto cancelled = runtime.spawn(send_on(c, HttpRequest{"GET", url("ok"), {}, std::nullopt}));
  auto waiting = runtime.spawn(send_on(c, HttpRequest{"GET", url("ok"), {}, std::nullopt}));
  // Aborting the first in the queue must take it out. Were it left there, the place freed below
  // could go to a dead request and the one behind it would wait on.
  cancelled.abort();
  EXPECT_FALSE(run(cancelled.join()).has_value());
  // Six transfers still hang, so a cancelled entry in the queue must not count as a freed place.
  EXPECT_FALSE(waiting.is_finished());

  hanging.front().abort();
  auto result = run(waiting.join());
  ASSERT_TRUE(result.has_value() && result->ok());
  EXPECT_EQ((*result)->body, "fine");
  // One request, not two: the cancelled one never reached the server.
  EXPECT_EQ(server.requests_to("GET", "/ok").size(), 1u);
  // The first handle was aborted above already, so a second abort must do no harm.
  for (auto& h : hanging) h.abort();
  for (auto& h : hanging) EXPECT_FALSE(run(h.join()).has_value());
}

TEST_F(HttpClientTest, destroying_the_client_ends_its_transfers) {
  server.script("GET", "hang", {FakeResponse::hang()});
  auto c = client();
  // The task holds the client only until its transfer has started.
  auto handle = runtime.spawn(c->send(HttpRequest{"GET", url("hang"), {}, std::nullopt}));
  ASSERT_TRUE(server.wait_for_requests(1, 5s));
  // This drops the last reference while the transfer hangs. The client has to end the transfer as
  // it goes, or the join below would not return before the time limit.
  c.reset();
  EXPECT_FALSE(run(handle.join()).has_value());
}

TEST_F(HttpClientTest, a_runtime_ending_with_a_transfer_pending_frees_the_client) {
  server.script("GET", "hang", {FakeResponse::hang()});
  std::weak_ptr<HttpClient> watched;
  {
    Runtime own(2, 1);
    auto made = HttpClient::create(own.executor(), options());
    ASSERT_TRUE(made.ok());
    // Taken before the client is moved into the task. From then on the task's coroutine is the
    // only owner, and this pointer just watches.
    watched = *made;
    auto handle = own.spawn(
        send_on(std::move(made).value(), HttpRequest{"GET", url("hang"), {}, std::nullopt}));
    ASSERT_TRUE(server.wait_for_requests(1, 5s));
    EXPECT_FALSE(watched.expired());
  }
  // The runtime has gone with the request still unanswered. It must destroy the suspended
  // coroutine, which lets go of the client; a client and transfer that held each other would show
  // up here as not expired.
  EXPECT_TRUE(watched.expired());
}

TEST_F(HttpClientTest, options_that_cannot_be_used_fail_to_build) {
  struct Case {
    const char* name;
    std::function<void(HttpClientOptions&)> change;
  };
  const Case cases[] = {
      {"no certificate", [](HttpClientOptions& o) { o.extra_ca_pem = "not a certificate"; }},
      {"user agent", [](HttpClientOptions& o) { o.user_agent = "a\nb"; }},
  };
  for (const Case& k : cases) {
    // Each case starts from options that work, so its one change is the sole cause of the failure.
    HttpClientOptions o = options();
    k.change(o);
    auto made = HttpClient::create(runtime.executor(), o);
    ASSERT_FALSE(made.ok()) << k.name;
    // Bad options must surface as a config error when the client is built, not as a failed request
    // later. The prefix checked below tells which part refused them.
    const auto* bad = made.error().get_if<CoreError::BadConfig>();
    ASSERT_NE(bad, nullptr) << k.name;
    EXPECT_TRUE(bad->message.starts_with("http client: ")) << bad->message;
  }
}

}  // namespace
}  // namespace zelto::core
