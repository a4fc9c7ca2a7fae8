// Self-tests of the fake server, driven by a bare Beast/OpenSSL client so they do not depend on
// the project's own HTTP client.

#include "tests/fake_server/fake_server.hpp"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/route_table.hpp"
#include "tests/fake_server/test_ca.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using zelto::fake::CapturedRequest;
using zelto::fake::FakeFault;
using zelto::fake::FakeFrame;
using zelto::fake::FakeResponse;
using zelto::fake::FakeServer;
using zelto::fake::FakeServerOptions;
using zelto::fake::FakeWebSocket;

// Only a bound on a broken server: every wait below normally ends in milliseconds.
constexpr std::chrono::seconds wait_bound{5};

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Runs one asynchronous operation on the client's own io_context, bounded by wait_bound.
template <class Start>
error_code run_op(asio::io_context& io, Start start) {
  // An empty optional means that the operation has not completed, which a default error_code could
  // not express because it also means success.
  std::optional<error_code> result;
  // The generic tail of parameters lets one callback serve handlers that also pass a byte count
  // and handlers that pass only an error.
  start([&](error_code ec, auto&&...) { result = ec; });
  // An io_context that ran out of work stays stopped, so without restart() the second operation on
  // the same client would run no handler and look like a timeout.
  io.restart();
  // One operation may need several handlers, so the loop goes on until the callback has stored its
  // result. run_one_for returns 0 when no handler ran within the bound, and the caller then gets
  // timed_out.
  while (!result && io.run_one_for(wait_bound) > 0) {
  }
  return result.value_or(asio::error::timed_out);
}

// Builds a context that trusts only the given authority, since the system's default store is not
// loaded. Peer verification is switched on explicitly, which is what lets a wrong authority fail
// the handshake.
ssl::context client_context(const std::string& ca_pem, std::vector<std::string> alpn) {
  ssl::context context(ssl::context::tls_client);
  context.set_verify_mode(ssl::verify_peer);
  context.add_certificate_authority(asio::buffer(ca_pem));
  std::string wire;
  for (const auto& protocol : alpn) {
    // The ALPN wire form puts a one-byte length before each name: {"h2", "http/1.1"} becomes 2,
    // "h2", 8, "http/1.1", which is 12 bytes. A name must therefore be 1 to 255 bytes long.
    wire.push_back(static_cast<char>(protocol.size()));
    wire += protocol;
  }
  // An empty list skips the call, so the client offers no ALPN at all. OpenSSL copies the list, so
  // the local string may go when the function returns.
  if (!wire.empty()) {
    SSL_CTX_set_alpn_protos(context.native_handle(),
                            reinterpret_cast<const unsigned char*>(wire.data()),
                            static_cast<unsigned>(wire.size()));
  }
  return context;
}

// A blocking client over asynchronous calls: each method starts one operation and run_op drives
// this client's own io_context until it ends. Call connect() first; after that, requests and reads
// may alternate on the one connection.
class TlsClient {
 public:
  TlsClient(std::uint16_t port, const std::string& ca_pem,
            std::vector<std::string> alpn = {"http/1.1"})
      : context_(client_context(ca_pem, std::move(alpn))), stream_(io_, context_), port_(port) {}

  error_code connect() {
    stream_.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port_);
    // The handshake needs a connected socket, so a failed connect returns its own error at once.
    if (auto ec =
            run_op(io_, [&](auto done) { stream_.next_layer().async_connect(endpoint, done); })) {
      return ec;
    }
    return run_op(io_, [&](auto done) { stream_.async_handshake(ssl::stream_base::client, done); });
  }

  // No selection leaves the size at 0 and gives an empty string. OpenSSL keeps ownership of the
  // bytes, so they are copied out. The const_cast is there because native_handle() is not a const
  // member.
  std::string alpn() const {
    const unsigned char* data = nullptr;
    unsigned int size = 0;
    SSL_get0_alpn_selected(const_cast<TlsClient*>(this)->stream_.native_handle(), &data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
  }

  error_code write(Request request) {
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    // prepare_payload sets Content-Length from the body, so it must run after the body is filled
    // in. The request is a parameter held by value and lives until run_op returns, as the
    // asynchronous write needs.
    request.prepare_payload();
    return run_op(io_, [&](auto done) { http::async_write(stream_, request, done); });
  }

  // Sends bytes exactly as given, for cases where a request must be sent in pieces. The buffer
  // only points into the string, which stays alive because the call blocks.
  error_code write_raw(const std::string& bytes) {
    return run_op(io_, [&](auto done) { asio::async_write(stream_, asio::buffer(bytes), done); });
  }

  // Reads one whole message. Bytes that arrived beyond it stay in buffer_ and begin the next read,
  // so every HTTP read of this client has to use that same buffer.
  error_code read(Response& response) {
    return run_op(io_, [&](auto done) { http::async_read(stream_, buffer_, response, done); });
  }

  template <class Parser>
  error_code read_header(Parser& parser) {
    return run_op(io_, [&](auto done) { http::async_read_header(stream_, buffer_, parser, done); });
  }

  // Continues a parser that read_header has already filled, so pass the same parser object; a new
  // one would take the body for a status line.
  error_code read_rest(http::response_parser<http::string_body>& parser) {
    return run_op(io_, [&](auto done) { http::async_read(stream_, buffer_, parser, done); });
  }

  // A whole exchange; an empty response with the error when it failed.
  std::pair<error_code, Response> exchange(Request request) {
    Response response;
    if (auto ec = write(std::move(request))) return {ec, response};
    auto ec = read(response);
    return {ec, response};
  }

 private:
  // The order of these members matters: the stream is built from the io_context and the TLS
  // context, so both must be constructed before it and destroyed after it.
  asio::io_context io_;
  ssl::context context_;
  beast::ssl_stream<tcp::socket> stream_;
  beast::flat_buffer buffer_;
  std::uint16_t port_;
};

// 11 is Beast's notation for HTTP/1.1, where a connection stays open by default, so several of
// these can go over one client.
Request get(std::string target) { return Request(http::verb::get, target, 11); }

// The WebSocket counterpart, with three layers in one object: TCP at the bottom, TLS above it and
// WebSocket framing on top. It has its own io_context, so the client makes progress only while one
// of its methods runs.
class WsClient {
 public:
  WsClient(std::uint16_t port, const std::string& ca_pem)
      : context_(client_context(ca_pem, {"http/1.1"})), ws_(io_, context_), port_(port) {}

  // Connects from the lowest layer up, each step needing the one before it. The first error is
  // returned as it is, so a caller can tell a refused upgrade from a failed TLS handshake. The
  // target may carry a query.
  error_code connect(const std::string& target) {
    ws_.next_layer().set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port_);
    if (auto ec = run_op(
            io_, [&](auto done) { beast::get_lowest_layer(ws_).async_connect(endpoint, done); })) {
      return ec;
    }
    if (auto ec = run_op(io_, [&](auto done) {
          ws_.next_layer().async_handshake(ssl::stream_base::client, done);
        })) {
      return ec;
    }
    return run_op(io_, [&](auto done) {
      ws_.async_handshake("127.0.0.1:" + std::to_string(port_), target, done);
    });
  }

  error_code write(const std::string& text) {
    return run_op(io_, [&](auto done) { ws_.async_write(asio::buffer(text), done); });
  }

  // A fresh buffer for each call keeps messages apart, since async_read appends to what the buffer
  // holds. Control frames met on the way are handled inside the read; a close from the server ends
  // it with websocket::error::closed.
  std::pair<error_code, std::string> read() {
    beast::flat_buffer buffer;
    auto ec = run_op(io_, [&](auto done) { ws_.async_read(buffer, done); });
    return {ec, beast::buffers_to_string(buffer.data())};
  }

  // Performs the whole closing handshake: it sends the code and reason and then waits for the
  // other side's close frame, so success means that the server answered.
  error_code close(std::uint16_t code, const char* reason) {
    return run_op(io_, [&](auto done) {
      websocket::close_reason why(static_cast<websocket::close_code>(code), reason);
      ws_.async_close(why, done);
    });
  }

  // Gives tests access to state that the wrapper does not return, such as the close reason the
  // server sent.
  websocket::stream<beast::ssl_stream<tcp::socket>>& ws() { return ws_; }

 private:
  asio::io_context io_;
  ssl::context context_;
  websocket::stream<beast::ssl_stream<tcp::socket>> ws_;
  std::uint16_t port_;
};

// Each test gets its own started server on its own port, so captured requests and connection
// counts begin at zero. Routes are added after the start, which the tests rely on.
class FakeServerTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  std::unique_ptr<TlsClient> connected_client() {
    auto client = std::make_unique<TlsClient>(server.port(), server.ca_pem());
    // error_code converts to true on failure, so EXPECT_FALSE means that the connection succeeded.
    // An ASSERT is not possible here because the function returns a value.
    EXPECT_FALSE(client->connect());
    return client;
  }

  FakeServer server;
};

// The base case for the tests below: the client trusts nothing but the server's own authority, so
// an answer proves the certificate chain, the address check and the routing together.
TEST_F(FakeServerTest, round_trip_is_trusted_through_the_generated_ca) {
  server.route("GET", "v1/ping",
               [](const CapturedRequest&) { return FakeResponse::json(200, R"({"ok":true})"); });
  EXPECT_EQ(server.base_url(), "https://127.0.0.1:" + std::to_string(server.port()) + "/");

  TlsClient client(server.port(), server.ca_pem());
  ASSERT_FALSE(client.connect());
  // The structured binding holds its own copy of the response, so it stays valid whatever the
  // client does next.
  auto [ec, response] = client.exchange(get("/v1/ping"));
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(response.result_int(), 200);
  EXPECT_EQ(response[http::field::content_type], "application/json");
  EXPECT_EQ(response.body(), R"({"ok":true})");
}

TEST_F(FakeServerTest, client_trusting_another_ca_refuses_the_server) {
  TlsClient client(server.port(), zelto::fake::unrelated_ca_pem());
  const auto ec = client.connect();
  EXPECT_TRUE(ec);
  // Without this check a server that never answered would pass as well, because run_op reports its
  // own expired wait as an error.
  EXPECT_NE(ec, asio::error::timed_out);
}

TEST(FakeServerCertificates, leaf_names_decide_host_verification) {
  struct Case {
    const char* name;
    zelto::fake::LeafOptions leaf;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"ip_and_dns_names", {}, true},
      {"other_host_only", {{"other.test"}, {}}, false},
      {"expired", {{"localhost"}, {"127.0.0.1"}, true}, false},
  };
  const auto ca = zelto::fake::TestCa::create();
  for (const auto& c : cases) {
    const auto leaf = ca.issue_leaf(c.leaf);
    // A bare TLS server on the leaf is enough to ask the client's verifier.
    asio::io_context io;
    ssl::context server_context(ssl::context::tls_server);
    server_context.use_certificate_chain(asio::buffer(leaf.cert_pem));
    server_context.use_private_key(asio::buffer(leaf.key_pem), ssl::context::pem);
    // Port 0 lets the system choose a free port; the client reads it back through
    // local_endpoint().
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    beast::ssl_stream<tcp::socket> server_side(io, server_context);
    // Both ends share one io_context, so the run_op call for the client also drives the accept and
    // the server's handshake. The server's own result is ignored because only the client's verdict
    // is tested.
    acceptor.async_accept(server_side.next_layer(), [&](error_code ec) {
      if (!ec) server_side.async_handshake(ssl::stream_base::server, [](error_code) {});
    });
    ssl::context client_ctx = client_context(ca.cert_pem(), {});
    beast::ssl_stream<tcp::socket> client_side(io, client_ctx);
    client_side.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    // Connect and handshake are chained into one operation. Each path calls done once: straight
    // away if the connect fails, otherwise when the handshake ends.
    const auto ec = run_op(io, [&](auto done) {
      client_side.next_layer().async_connect(
          acceptor.local_endpoint(), [&, done](error_code e) mutable {
            if (e) return done(e);
            client_side.async_handshake(ssl::stream_base::client, done);
          });
    });
    // !ec turns the error into "accepted", so one comparison serves the accepting and the refusing
    // rows.
    EXPECT_EQ(!ec, c.accepted) << c.name << ": " << ec.message();
  }
}

// In the last row nothing matches, yet the connection must still succeed: the server goes on
// without a protocol instead of ending the handshake. In the first row the client lists "h2"
// first, but "http/1.1" is chosen.
TEST_F(FakeServerTest, alpn_picks_http11_or_nothing) {
  struct Case {
    std::vector<std::string> offered;
    std::string selected;
  };
  const std::vector<Case> cases = {
      {{"h2", "http/1.1"}, "http/1.1"},
      {{"http/1.1"}, "http/1.1"},
      {{"h2"}, ""},
  };
  for (const auto& c : cases) {
    TlsClient client(server.port(), server.ca_pem(), c.offered);
    ASSERT_FALSE(client.connect());
    EXPECT_EQ(client.alpn(), c.selected) << c.offered.front();
  }
}

TEST_F(FakeServerTest, captures_every_part_of_a_request) {
  // The route is given in its encoded form and the request uses the same spelling, so this match
  // does not depend on decoding.
  server.route("POST", "/v1/a%20b/items",
               [](const CapturedRequest&) { return FakeResponse::empty(204); });
  auto client = connected_client();
  Request request(http::verb::post, "/v1/a%20b/items?x=1&y=a+b&z=%26%3D&&flag", 11);
  request.insert("X-One", "1");
  // insert() keeps both fields of the same name, where set() would replace the first one.
  request.insert("X-Dup", "first");
  request.insert("X-Dup", "second");
  request.body() = R"({"k":"v"})";
  auto [ec, response] = client->exchange(std::move(request));
  ASSERT_FALSE(ec);
  EXPECT_EQ(response.result_int(), 204);

  const auto captured = server.requests();
  ASSERT_EQ(captured.size(), 1u);
  const CapturedRequest& r = captured[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/a%20b/items?x=1&y=a+b&z=%26%3D&&flag");
  // The raw and the decoded forms are captured side by side: path keeps "%20", decoded_path has a
  // space, and target is exactly what was sent.
  EXPECT_EQ(r.path, "/v1/a%20b/items");
  EXPECT_EQ(r.decoded_path, "/v1/a b/items");
  EXPECT_EQ(r.query, "x=1&y=a+b&z=%26%3D&&flag");
  // In a query "+" stands for a space, and decoding happens after splitting, so "%26%3D" gives the
  // value "&=" and no new pair. The empty piece in "&&" adds nothing, while "flag" without "="
  // becomes a pair with an empty value.
  const zelto::fake::FakeQueryPairs pairs = {{"x", "1"}, {"y", "a b"}, {"z", "&="}, {"flag", ""}};
  EXPECT_EQ(r.query_pairs, pairs);
  EXPECT_EQ(r.query_value("y"), "a b");
  std::vector<std::pair<std::string, std::string>> custom;
  for (const auto& h : r.headers) {
    // Names are captured in lower case, so the filter looks for "x-". It leaves out the headers
    // that the client adds itself and keeps the arrival order of the rest.
    if (h.name.starts_with("x-")) custom.emplace_back(h.name, h.value);
  }
  const std::vector<std::pair<std::string, std::string>> want = {
      {"x-one", "1"}, {"x-dup", "first"}, {"x-dup", "second"}};
  EXPECT_EQ(custom, want);
  // With duplicates the single lookup gives the first value; the headers list has them all.
  EXPECT_EQ(r.header("x-dup"), "first");
  // The body {"k":"v"} is nine bytes long, and prepare_payload wrote that length.
  EXPECT_EQ(r.header("content-length"), "9");
  EXPECT_EQ(r.body, R"({"k":"v"})");
  EXPECT_TRUE(r.tls);
}

// Four requests meet a script of three answers, so the fourth gets "[2]" again. All go through one
// client, which also shows that a problem answer does not close the connection.
TEST_F(FakeServerTest, script_answers_in_order_then_repeats_the_last_on_one_connection) {
  server.script("GET", "v1/retry",
                {FakeResponse::problem(503, "server.busy"), FakeResponse::json(200, "[1]"),
                 FakeResponse::json(200, "[2]")});
  auto client = connected_client();
  std::vector<std::pair<unsigned, std::string>> seen;
  for (int i = 0; i < 4; ++i) {
    auto [ec, response] = client->exchange(get("/v1/retry"));
    ASSERT_FALSE(ec) << i << ": " << ec.message();
    seen.emplace_back(response.result_int(), response.body());
  }
  const std::vector<std::pair<unsigned, std::string>> want = {
      {503, R"({"status":503,"code":"server.busy"})"}, {200, "[1]"}, {200, "[2]"}, {200, "[2]"}};
  EXPECT_EQ(seen, want);
  // The count of connections and the equal connection ids of the first and last request both show
  // that the client's single connection was reused.
  EXPECT_EQ(server.connections(), 1u);
  const auto captured = server.requests_to("GET", "/v1/retry");
  ASSERT_EQ(captured.size(), 4u);
  EXPECT_EQ(captured.front().connection, captured.back().connection);
}

// Two kinds of miss give the same 404: a path with no route, and a known path asked for with
// another method, which does not get a 405.
TEST_F(FakeServerTest, unrouted_requests_answer_a_not_found_problem) {
  server.route("GET", "v1/only-get", [](const CapturedRequest&) { return FakeResponse::empty(); });
  auto client = connected_client();
  for (const auto verb : {http::verb::get, http::verb::delete_}) {
    const char* target = verb == http::verb::get ? "/v1/missing" : "/v1/only-get";
    auto [ec, response] = client->exchange(Request(verb, target, 11));
    ASSERT_FALSE(ec);
    EXPECT_EQ(response.result_int(), 404) << target;
    EXPECT_EQ(response[http::field::content_type], "application/problem+json");
    EXPECT_EQ(response.body(), R"({"status":404,"code":"route.not_found"})");
  }
  // Requests without a route are captured as well, so a test can find a call that went to the
  // wrong place.
  EXPECT_EQ(server.requests().size(), 2u);
}

// A "*" takes exactly one segment, which may not be empty, and "**" takes everything that is left,
// which may not be empty either. std::nullopt means no match.
TEST(FakeServerRoutes, patterns_match_whole_segments) {
  struct Case {
    const char* pattern;
    const char* path;
    std::optional<std::vector<std::string>> segments;
  };
  using Segments = std::vector<std::string>;
  const std::vector<Case> cases = {
      {"v1/conversations/*/messages", "/v1/conversations/c1/messages", Segments{"c1"}},
      {"v1/conversations/*/messages", "/v1/conversations/a%2Fb/messages", Segments{"a/b"}},
      {"v1/conversations/*/messages", "/v1/conversations//messages", std::nullopt},
      {"v1/conversations/*/messages", "/v1/conversations/c1/messages/m1", std::nullopt},
      {"v1/conversations/*/messages", "/v1/conversations/c1", std::nullopt},
      {"v1/*/members/*", "/v1/c1/members/u2", Segments{"c1", "u2"}},
      {"v1/files/**", "/v1/files/a/b%20c", Segments{"a/b c"}},
      {"v1/files/**", "/v1/files", std::nullopt},
      {"v1/files/**", "/v1/files/", std::nullopt},
  };
  for (const auto& c : cases) {
    // Segments are split before they are decoded: "a%2Fb" fills one "*" and comes out as "a/b".
    // For "**" the remainder "a/b%20c" comes out as the single entry "a/b c".
    EXPECT_EQ(zelto::fake::match_pattern(c.pattern, c.path), c.segments)
        << c.pattern << " vs " << c.path;
  }
}

// The pattern is registered first and also fits "/v1/users/me", so the second answer shows that an
// exact route wins whatever the order of registration.
TEST_F(FakeServerTest, exact_route_wins_and_pattern_hands_segments_to_handler) {
  server.route_pattern("GET", "v1/users/*", [](const CapturedRequest& r) {
    return FakeResponse::text(200, "user " + r.segments.at(0));
  });
  server.route("GET", "v1/users/me",
               [](const CapturedRequest&) { return FakeResponse::text(200, "me"); });
  auto client = connected_client();
  EXPECT_EQ(client->exchange(get("/v1/users/u7")).second.body(), "user u7");
  EXPECT_EQ(client->exchange(get("/v1/users/me")).second.body(), "me");
  // The matched segments stay on the captured request, so a test can read them after the handler
  // has returned.
  EXPECT_EQ(server.requests().at(0).segments, std::vector<std::string>{"u7"});
}

// One fault gives no answer at all; the other announces 10 bytes and closes after 4. Header and
// body are read separately because the second fault must leave the header intact.
TEST_F(FakeServerTest, faults_break_the_answer_where_asked) {
  FakeResponse mid_body = FakeResponse::text(200, "0123456789");
  mid_body.fault = FakeFault::close_mid_body;
  mid_body.body_bytes_before_fault = 4;
  server.route("GET", "v1/none",
               [](const CapturedRequest&) { return FakeResponse::close_without_answer(); });
  server.route("GET", "v1/half", [mid_body](const CapturedRequest&) { return mid_body; });
  for (const char* target : {"/v1/none", "/v1/half"}) {
    // Each fault ends its connection, so every target needs a new client.
    auto client = connected_client();
    http::response_parser<http::string_body> parser;
    ASSERT_FALSE(client->write(get(target)));
    const auto header_ec = client->read_header(parser);
    if (std::string_view(target) == "/v1/none") {
      EXPECT_TRUE(header_ec) << target;
    } else {
      ASSERT_FALSE(header_ec) << header_ec.message();
      EXPECT_EQ(parser.get()[http::field::content_length], "10");
      // Content-Length promised 10 bytes, so the early close has to be an error; without a stated
      // length the end of the connection could pass as the end of the body.
      EXPECT_TRUE(client->read_rest(parser)) << target;
    }
    EXPECT_NE(header_ec, asio::error::timed_out);
  }
}

// The client here does not follow redirects, so the target address is never contacted and only has
// to come back unchanged.
TEST_F(FakeServerTest, redirect_names_its_location) {
  server.route("GET", "v1/moved", [](const CapturedRequest&) {
    return FakeResponse::redirect("http://127.0.0.1:1/v1/elsewhere", 307);
  });
  auto [ec, response] = connected_client()->exchange(get("/v1/moved"));
  ASSERT_FALSE(ec);
  EXPECT_EQ(response.result_int(), 307);
  EXPECT_EQ(response[http::field::location], "http://127.0.0.1:1/v1/elsewhere");
}

// The head and the body are sent in two steps, because the interim answer can be observed only
// while the body is still held back.
TEST_F(FakeServerTest, expect_continue_gets_an_interim_answer_before_the_body) {
  server.route("PUT", "v1/upload", [](const CapturedRequest& r) {
    return FakeResponse::text(200, std::to_string(r.body.size()));
  });
  auto client = connected_client();
  const std::string head =
      "PUT /v1/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
      "Expect: 100-continue\r\n\r\n";
  ASSERT_FALSE(client->write_raw(head));
  // The 100 answer has a header and no body, so it gets its own parser with an empty body. The
  // final answer needs a new message, which the later read fills from the same connection.
  http::response_parser<http::empty_body> interim_parser;
  ASSERT_FALSE(client->read_header(interim_parser));
  EXPECT_EQ(interim_parser.get().result_int(), 100);
  // A request is not recorded until its body has arrived, so nothing may be listed yet.
  EXPECT_TRUE(server.requests().empty());
  ASSERT_FALSE(client->write_raw("hello"));
  Response response;
  ASSERT_FALSE(client->read(response));
  // The handler answers with the size of the body it received, so "5" shows that all of "hello"
  // reached it.
  EXPECT_EQ(response.body(), "5");
}

// A held answer must not keep stop() waiting or leave a client hanging. One connection gets
// nothing, the other gets its header and 2 of 10 bytes, and both have to end with an error once
// the server stops.
TEST_F(FakeServerTest, held_answers_end_when_the_server_stops) {
  FakeResponse stall = FakeResponse::text(200, "0123456789");
  stall.fault = FakeFault::stall_mid_body;
  stall.body_bytes_before_fault = 2;
  server.route("GET", "v1/hang", [](const CapturedRequest&) { return FakeResponse::hang(); });
  server.route("GET", "v1/stall", [stall](const CapturedRequest&) { return stall; });

  auto hanging = connected_client();
  auto stalled = connected_client();
  ASSERT_FALSE(hanging->write(get("/v1/hang")));
  ASSERT_FALSE(stalled->write(get("/v1/stall")));
  http::response_parser<http::string_body> stalled_parser;
  ASSERT_FALSE(stalled->read_header(stalled_parser));
  // Both requests must have reached the server before it stops; otherwise the test might only show
  // that a connection was closed before its request was handled.
  ASSERT_TRUE(server.wait_for_requests(2, wait_bound));

  server.stop();
  Response response;
  const auto hang_ec = hanging->read(response);
  EXPECT_TRUE(hang_ec);
  // This tells a connection ended by the server from one that merely outlasted the client's own
  // wait.
  EXPECT_NE(hang_ec, asio::error::timed_out);
  const auto stall_ec = stalled->read_rest(stalled_parser);
  EXPECT_TRUE(stall_ec);
  EXPECT_NE(stall_ec, asio::error::timed_out);
  // Captured requests can still be read after the stop.
  EXPECT_EQ(server.requests().size(), 2u);
}

// Plain HTTP is off unless asked for and has its own port and base address, while routes and
// captured requests are shared with the TLS side.
TEST(FakeServerPlain, plain_listener_serves_the_same_routes) {
  FakeServerOptions options;
  options.plain_http = true;
  FakeServer server(options);
  server.start();
  server.route("GET", "v1/ping",
               [](const CapturedRequest&) { return FakeResponse::text(200, "pong"); });
  EXPECT_EQ(server.plain_base_url(),
            "http://127.0.0.1:" + std::to_string(server.plain_port()) + "/");

  asio::io_context io;
  // There is no TLS layer here, so the test uses Beast's blocking calls directly. These overloads
  // throw on failure, which GoogleTest reports as a failed test.
  beast::tcp_stream stream(io);
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.plain_port()));
  Request request = get("/v1/ping");
  request.set(http::field::host, "127.0.0.1");
  http::write(stream, request);
  beast::flat_buffer buffer;
  Response response;
  http::read(stream, buffer, response);
  EXPECT_EQ(response.body(), "pong");
  ASSERT_EQ(server.requests().size(), 1u);
  // The same route would answer on either listener; this flag on the captured request tells which
  // one was used.
  EXPECT_FALSE(server.requests()[0].tls);
}

// Follows one socket through its life: upgrade with a ticket, one message each way, then a close
// started by the client.
TEST_F(FakeServerTest, websocket_echoes_and_records_its_handshake) {
  server.websocket("v1/realtime", [](const std::shared_ptr<FakeWebSocket>& ws) {
    // The callback is set inside the connection handler, before the client sends anything, so the
    // first message cannot be missed.
    ws->on_message([](FakeWebSocket& socket, const FakeFrame& frame) {
      socket.send_text("echo:" + frame.data);
    });
  });
  WsClient client(server.port(), server.ca_pem());
  ASSERT_FALSE(client.connect("/v1/realtime?ticket=t-123"));
  ASSERT_FALSE(client.write("hello"));
  auto [ec, text] = client.read();
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(text, "echo:hello");

  const auto ws = server.wait_for_websocket(0, wait_bound);
  // Index 0 is the first accepted socket. The wait is needed because the client can finish its
  // handshake before the server has listed the socket.
  ASSERT_TRUE(ws);
  EXPECT_EQ(ws->handshake().query_value("ticket"), "t-123");
  // A message given to the callback is also kept for wait_text, so echoing it does not take it
  // away from the test.
  EXPECT_EQ(ws->wait_text(wait_bound), "hello");
  const auto captured = server.requests_to("GET", "v1/realtime");
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].header("upgrade"), "websocket");

  ASSERT_FALSE(client.close(1000, "done"));
  // client_close() is an optional, so wait for the close and check that it is present before
  // reading its code and reason.
  ASSERT_TRUE(ws->wait_closed(wait_bound));
  ASSERT_TRUE(ws->client_close());
  EXPECT_EQ(ws->client_close()->code, 1000);
  EXPECT_EQ(ws->client_close()->reason, "done");
  // The single message was taken above and the close frame does not count as text, so nothing is
  // left; a zero wait only looks and does not block.
  EXPECT_FALSE(ws->wait_text(std::chrono::milliseconds(0)));
}

// Each row makes the server send something and states what the client's next read gives: a text, a
// failure, or a failure with a close code. Broken frames must reach the client unaltered, so that
// a client's own checks can be tested against them.
TEST_F(FakeServerTest, websocket_writes_reach_the_client_in_order) {
  struct Case {
    const char* name;
    std::function<void(FakeWebSocket&)> act;
    std::optional<std::string> text;  // what the client reads, or nothing for a failed read
    std::optional<std::uint16_t> close_code;
  };
  const std::vector<Case> cases = {
      {"raw_unmasked_text",
       [](FakeWebSocket& ws) { ws.send_raw(std::string("\x81\x02hi", 4)); },
       "hi",
       {}},
      {"raw_masked_server_frame",
       [](FakeWebSocket& ws) {
         // The payload is XORed with the first two mask bytes, 1 and 2, so unmasking would give
         // "hi". The frame is well formed but still refused, because a server must not mask what
         // it sends. The explicit lengths in these rows matter: a plain literal would be cut at
         // its first zero byte.
         ws.send_raw(std::string("\x81\x82\x01\x02\x03\x04", 6) + std::string{'h' ^ 1, 'i' ^ 2});
       },
       {},
       {}},
      {"raw_bad_utf8",
       [](FakeWebSocket& ws) { ws.send_raw(std::string("\x81\x02\xc3\x28", 4)); },
       {},
       {}},
      {"raw_oversize_length",
       [](FakeWebSocket& ws) { ws.send_raw(std::string("\x81\x7f\x80\0\0\0\0\0\0\0", 10)); },
       {},
       {}},
      {"text_then_raw_keeps_order",
       [](FakeWebSocket& ws) {
         // Two kinds of send share one queue. If the raw bytes could overtake the text, the single
         // read below would return "hi" instead of "first".
         ws.send_text("first");
         ws.send_raw(std::string("\x81\x02hi", 4));
       },
       "first",
       {}},
      {"close_with_code", [](FakeWebSocket& ws) { ws.send_close(4001, "bye"); }, {}, 4001},
      {"drop", [](FakeWebSocket& ws) { ws.drop(); }, {}, {}},
  };
  server.websocket("v1/realtime", [](const std::shared_ptr<FakeWebSocket>&) {});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    WsClient client(server.port(), server.ca_pem());
    ASSERT_FALSE(client.connect("/v1/realtime")) << c.name;
    // Each round opens exactly one socket and earlier ones stay in the list, so the round number
    // is also the index of this round's socket.
    const auto ws = server.wait_for_websocket(i, wait_bound);
    ASSERT_TRUE(ws) << c.name;
    c.act(*ws);
    auto [ec, text] = client.read();
    // Applies to every row: even a dropped connection has to be noticed, not waited out.
    EXPECT_NE(ec, asio::error::timed_out) << c.name;
    if (c.text) {
      EXPECT_FALSE(ec) << c.name << ": " << ec.message();
      EXPECT_EQ(text, *c.text) << c.name;
    } else {
      EXPECT_TRUE(ec) << c.name;
    }
    if (c.close_code) {
      // A clean close also ends the read with an error, so the code is what tells it from a broken
      // frame. The reason is filled in once the close frame has been read.
      EXPECT_EQ(ec, websocket::error::closed) << c.name;
      EXPECT_EQ(client.ws().reason().code, *c.close_code) << c.name;
    }
  }
}

// The ping goes out before the text, so the client must pass it to reach "after ping". Without
// that read no pong would be sent, since this client handles control frames only while reading.
TEST_F(FakeServerTest, websocket_counts_the_clients_pongs) {
  server.websocket("v1/realtime", [](const std::shared_ptr<FakeWebSocket>& ws) {
    ws->send_ping("p");
    ws->send_text("after ping");
  });
  WsClient client(server.port(), server.ca_pem());
  ASSERT_FALSE(client.connect("/v1/realtime"));
  EXPECT_EQ(client.read().second, "after ping");
  const auto ws = server.wait_for_websocket(0, wait_bound);
  ASSERT_TRUE(ws);
  // The client answered the ping within the read that met it.
  EXPECT_TRUE(ws->wait_pongs(1, wait_bound));
}

// The gate runs before the upgrade: std::nullopt lets it go on, and a response is sent in its
// place. The client then reports upgrade_declined, because the answer is not a 101.
TEST_F(FakeServerTest, websocket_gate_refuses_an_upgrade_with_its_answer) {
  server.websocket(
      "v1/realtime", [](const std::shared_ptr<FakeWebSocket>&) {},
      [](const CapturedRequest& r) -> std::optional<FakeResponse> {
        if (r.query_value("ticket") == "good") return std::nullopt;
        return FakeResponse::problem(401, "auth.unauthenticated");
      });
  WsClient refused(server.port(), server.ca_pem());
  EXPECT_EQ(refused.connect("/v1/realtime?ticket=bad"), websocket::error::upgrade_declined);
  WsClient accepted(server.port(), server.ca_pem());
  EXPECT_FALSE(accepted.connect("/v1/realtime?ticket=good"));
  EXPECT_TRUE(server.wait_for_websocket(0, wait_bound));
  // Both attempts are recorded as requests, but only the accepted one becomes a WebSocket, so
  // index 0 above is the second client's socket.
  EXPECT_EQ(server.websockets().size(), 1u);
  EXPECT_EQ(server.requests().size(), 2u);
}

// A test that has seen a request, or a WebSocket, may end and take the handler's model with it:
// nothing is recorded while its handler still runs.
TEST_F(FakeServerTest, a_request_or_websocket_is_recorded_once_its_handler_has_returned) {
  // Each handler has a pair of promises: one tells the test that the handler was entered, the
  // other holds it until the test lets go. set_value throws when called twice, so each handler may
  // run only once in this test.
  std::promise<void> entered_ws, release_ws, entered_http, release_http;
  // share() is needed because a plain future can only be moved, whereas a stored handler generally
  // has to be copyable.
  server.websocket("v1/realtime", [&, released = release_ws.get_future().share()](
                                      const std::shared_ptr<FakeWebSocket>&) {
    entered_ws.set_value();
    released.wait();
  });
  server.route("GET", "v1/slow",
               [&, released = release_http.get_future().share()](const CapturedRequest&) {
                 entered_http.set_value();
                 released.wait();
                 return FakeResponse::empty();
               });

  WsClient ws(server.port(), server.ca_pem());
  ASSERT_FALSE(ws.connect("/v1/realtime"));
  // Only after this signal does an empty list mean anything; earlier it could be empty simply
  // because the request had not arrived.
  ASSERT_EQ(entered_ws.get_future().wait_for(wait_bound), std::future_status::ready);
  EXPECT_TRUE(server.requests().empty()) << "recorded while the WebSocket handler runs";
  EXPECT_TRUE(server.websockets().empty());
  release_ws.set_value();
  ASSERT_TRUE(server.wait_for_websocket(0, wait_bound));
  EXPECT_EQ(server.requests_to("GET", "v1/realtime").size(), 1u);

  // The WebSocket handler has been released by now, so only the HTTP handler is held and the two
  // cases do not mix.
  auto client = connected_client();
  ASSERT_FALSE(client->write(get("/v1/slow")));
  ASSERT_EQ(entered_http.get_future().wait_for(wait_bound), std::future_status::ready);
  EXPECT_TRUE(server.requests_to("GET", "v1/slow").empty()) << "recorded while its handler runs";
  release_http.set_value();
  // The count is 2 because the WebSocket handshake was recorded as a request before this one.
  ASSERT_TRUE(server.wait_for_requests(2, wait_bound));
  EXPECT_EQ(server.requests_to("GET", "v1/slow").size(), 1u);
  Response response;
  // The answer still reaches the client after the wait, so holding the handler delayed the
  // response without losing it.
  EXPECT_FALSE(client->read(response));
}

// Repeats the teardown 20 times, since errors in stopping tend to depend on timing. Each round
// leaves three kinds of connection open: one that sent nothing, one waiting for an answer and one
// WebSocket.
TEST(FakeServerLifetime, many_servers_stop_with_open_connections) {
  // One authority is created and shared by all rounds, so its certificate is made once and every
  // client can trust it.
  const auto ca = std::make_shared<const zelto::fake::TestCa>(zelto::fake::TestCa::create());
  for (int i = 0; i < 20; ++i) {
    FakeServerOptions options;
    options.ca = ca;
    // Held by pointer so that the server can be destroyed in the middle of the round while the
    // clients and the socket handle still exist.
    auto server = std::make_unique<FakeServer>(options);
    server->start();
    server->route("GET", "v1/hang", [](const CapturedRequest&) { return FakeResponse::hang(); });
    server->websocket("v1/realtime", [](const std::shared_ptr<FakeWebSocket>&) {});

    TlsClient idle(server->port(), ca->cert_pem());
    ASSERT_FALSE(idle.connect());
    TlsClient hanging(server->port(), ca->cert_pem());
    ASSERT_FALSE(hanging.connect());
    ASSERT_FALSE(hanging.write(get("/v1/hang")));
    WsClient ws(server->port(), ca->cert_pem());
    ASSERT_FALSE(ws.connect("/v1/realtime"));
    // Two requests are expected, the hanging one and the WebSocket handshake; the idle client
    // sends none. Waiting here makes sure that the teardown meets connections already in use.
    ASSERT_TRUE(server->wait_for_requests(2, wait_bound));
    const auto handle = server->wait_for_websocket(0, wait_bound);
    ASSERT_TRUE(handle);

    // There is no stop() before this, so the destructor alone has to end the open connections.
    server.reset();
    // A handle that outlives its server is inert.
    EXPECT_FALSE(handle->is_open());
    // Sending on the dead handle must simply do nothing; the test only needs it to return.
    handle->send_text("after stop");
    Response response;
    EXPECT_TRUE(hanging.read(response));
  }
}

}  // namespace
