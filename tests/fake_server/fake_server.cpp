#include "tests/fake_server/fake_server.hpp"

#include <openssl/ssl.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/request_parts.hpp"
#include "tests/fake_server/response_wire.hpp"
#include "tests/fake_server/route_table.hpp"
#include "tests/fake_server/test_ca.hpp"
#include "tests/fake_server/websocket_session.hpp"

namespace zelto::fake {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Awaited operations return their error as the first tuple element instead of throwing, so a lost
// connection is an ordinary branch in the coroutines.
constexpr auto use_nothrow = asio::as_tuple(asio::use_awaitable);
constexpr std::uint32_t max_header_bytes = 64u << 10;
// Stop waits this long for sessions to wind down before it abandons them to io_context's
// destructor.
constexpr std::chrono::seconds stop_grace{5};

// Completion handler of the spawned coroutines. The pointer is null when the coroutine returned
// normally; an exception is printed here and goes no further, so one failed session does not end
// io_.run() for the others.
void report_crash(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake server: session failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "fake server: session failed\n");
  }
}

// Only http/1.1 is chosen, so a client offering h2 as well falls back to HTTP/1.1.
int select_alpn(SSL*, const unsigned char** out, unsigned char* out_length,
                const unsigned char* offered, unsigned int offered_length, void*) {
  // ALPN lists names with a length byte in front, here 8 for the eight characters of http/1.1.
  static const unsigned char ours[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  unsigned char* chosen = nullptr;
  if (SSL_select_next_proto(&chosen, out_length, ours, sizeof ours, offered, offered_length) ==
      OPENSSL_NPN_NEGOTIATED) {
    *out = chosen;
    return SSL_TLSEXT_ERR_OK;
  }
  // Without a common protocol the handshake still goes on, just with no ALPN answer.
  return SSL_TLSEXT_ERR_NOACK;
}

// Closing the socket makes operations pending on it complete with an error, which is how a
// suspended coroutine is woken to end. Errors are ignored because the peer may already be gone.
template <class Stream>
void close_now(Stream& stream) {
  boost::system::error_code ignored;
  auto& socket = beast::get_lowest_layer(stream).socket();
  socket.shutdown(tcp::socket::shutdown_both, ignored);
  socket.close(ignored);
}

CapturedRequest capture(const HttpRequest& request, bool tls, std::size_t connection) {
  CapturedRequest captured;
  captured.method = std::string(request.method_string());
  captured.target = std::string(request.target());
  split_target(captured);
  // Names are lower-cased so that lookups need no case folding; a header sent twice stays two
  // entries.
  for (const auto& field : request) {
    captured.headers.push_back({lower_case(field.name_string()), std::string(field.value())});
  }
  captured.body = request.body();
  captured.tls = tls;
  captured.connection = connection;
  return captured;
}

}  // namespace

class FakeServer::Impl {
 public:
  explicit Impl(FakeServerOptions options) : options_(std::move(options)) {}

  ~Impl() { stop(); }

  void start() {
    if (started_) throw std::runtime_error("fake server: started twice");
    ca_ = options_.ca ? options_.ca : std::make_shared<const TestCa>(TestCa::create());
    LeafOptions leaf_options;
    if (!options_.certificate_names.empty()) leaf_options.dns_names = options_.certificate_names;
    const TestLeaf leaf = ca_->issue_leaf(leaf_options);
    tls_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                     ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    tls_.use_certificate_chain(asio::buffer(leaf.cert_pem));
    tls_.use_private_key(asio::buffer(leaf.key_pem), ssl::context::pem);
    SSL_CTX_set_alpn_select_cb(tls_.native_handle(), select_alpn, nullptr);

    // The socket listens before the thread starts, so once start returns the port is known and a
    // client can connect at once. If anything up to here throws, started_ is still false and stop
    // has no thread to join.
    tls_acceptor_.emplace(listen(options_.port));
    port_ = tls_acceptor_->local_endpoint().port();
    asio::co_spawn(io_, accept_loop(*tls_acceptor_, true), report_crash);
    if (options_.plain_http) {
      plain_acceptor_.emplace(listen(0));
      plain_port_ = plain_acceptor_->local_endpoint().port();
      asio::co_spawn(io_, accept_loop(*plain_acceptor_, false), report_crash);
    }
    started_ = true;
    std::promise<void> finished;
    finished_ = finished.get_future();
    // The promise reports the end of run() because a future can be waited on with a timeout, which
    // std::thread::join cannot. The lambda is mutable since set_value changes the promise it owns.
    thread_ = std::thread([this, finished = std::move(finished)]() mutable {
      io_.run();
      finished.set_value();
    });
  }

  void stop() {
    if (!started_ || stopped_) return;
    stopped_ = true;
    // stopping_, the acceptors and live_ are used by the server thread without a lock, so the
    // shutdown is posted to that thread.
    asio::post(io_, [this] {
      // Set before anything is closed, so that every coroutine woken by the closing sees it and
      // does not carry on.
      stopping_ = true;
      boost::system::error_code ignored;
      if (tls_acceptor_) tls_acceptor_->close(ignored);
      if (plain_acceptor_) plain_acceptor_->close(ignored);
      // Each abort only closes sockets and cancels timers; the sessions unregister as they end.
      for (auto& [id, abort] : live_) abort();
    });
    // With the acceptors closed and the sessions over, io_ has no work left and run() returns by
    // itself.
    if (finished_.wait_for(stop_grace) != std::future_status::ready) {
      std::fprintf(stderr, "fake server: sessions did not end, abandoning them\n");
      // Makes run() return with coroutines still suspended; they are destroyed later together with
      // io_.
      io_.stop();
    }
    thread_.join();
  }

  std::uint16_t port() const { return port_; }
  std::uint16_t plain_port() const { return plain_port_; }
  std::string ca_pem() const { return ca_ ? ca_->cert_pem() : std::string{}; }

  RouteTable routes;

  std::vector<CapturedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Counts the requests recorded since the last clear, and returns false if the timeout passes
    // first.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
  }

  void clear() {
    std::lock_guard lock(mutex_);
    // Only the requests are forgotten; the WebSocket list and the connection count keep growing,
    // so indexes given to wait_for_websocket stay valid.
    requests_.clear();
  }

  std::vector<std::shared_ptr<FakeWebSocket>> websockets() const {
    std::lock_guard lock(mutex_);
    return websockets_;
  }

  std::shared_ptr<FakeWebSocket> wait_for_websocket(std::size_t index,
                                                    std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return websockets_.size() > index; });
    // The index counts from 0 in the order the sockets were listed; a timeout gives null.
    return websockets_.size() > index ? websockets_[index] : nullptr;
  }

  std::size_t connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
  }

 private:
  // What a connection's coroutine must do to be ended by stop; touched on the server thread.
  class LiveGuard {
   public:
    // Registers the abort for as long as the coroutine's frame lives. The destructor removes it on
    // every way out, so stop cannot call an abort whose stream is gone.
    LiveGuard(Impl& server, std::size_t id, std::function<void()> abort)
        : server_(server), id_(id) {
      server_.live_[id_] = std::move(abort);
    }
    ~LiveGuard() { server_.live_.erase(id_); }
    void replace(std::function<void()> abort) { server_.live_[id_] = std::move(abort); }
    LiveGuard(const LiveGuard&) = delete;
    LiveGuard& operator=(const LiveGuard&) = delete;

   private:
    Impl& server_;
    std::size_t id_;
  };

  enum class Next { keep_going, close, upgrade };

  struct Upgrade {
    HttpRequest request;
    CapturedRequest captured;
    WebSocketRoute route;
  };

  tcp::acceptor listen(std::uint16_t port) {
    tcp::acceptor acceptor(io_);
    // Only loopback is bound. Port 0 lets the system choose a free port, which start then reads
    // back from the acceptor.
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
    return acceptor;
  }

  asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, bool tls) {
    for (;;) {
      auto [ec, socket] = co_await acceptor.async_accept(use_nothrow);
      // Closing the acceptor completes the pending accept with an error, and the loop ends here.
      // Any other accept error is passed over and the loop keeps listening.
      if (stopping_ || !acceptor.is_open()) co_return;
      if (ec) continue;
      // Small frames written back to back must not wait for delayed ACKs.
      boost::system::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::size_t id = 0;
      {
        std::lock_guard lock(mutex_);
        // The first connection gets id 1. A connection counts even if its TLS handshake fails
        // later.
        id = ++connections_;
      }
      if (tls) {
        asio::co_spawn(io_, serve_tls(std::move(socket), id), report_crash);
      } else {
        asio::co_spawn(io_, serve_plain(std::move(socket), id), report_crash);
      }
    }
  }

  asio::awaitable<void> serve_plain(tcp::socket socket, std::size_t id) {
    beast::tcp_stream stream(std::move(socket));
    asio::steady_timer timer(io_);
    // The abort refers to the stream and the timer, so the guard is declared after them and
    // destroyed before them. It has to do both: closing wakes a read or write, cancelling wakes a
    // delay or a hold.
    LiveGuard guard(*this, id, [&] {
      close_now(stream);
      timer.cancel();
    });
    beast::flat_buffer buffer;
    // Never filled, since serve_http hands over upgrades on TLS connections only.
    Upgrade unused;
    co_await serve_http(stream, buffer, timer, id, false, unused);
  }

  asio::awaitable<void> serve_tls(tcp::socket socket, std::size_t id) {
    TlsStream stream(std::move(socket), tls_);
    asio::steady_timer timer(io_);
    LiveGuard guard(*this, id, [&] {
      close_now(stream);
      timer.cancel();
    });
    auto [ec] = co_await stream.async_handshake(ssl::stream_base::server, use_nothrow);
    // A client that rejects the certificate ends here, so it shows up in the connection count but
    // not in the requests.
    if (ec || stopping_) co_return;
    beast::flat_buffer buffer;
    Upgrade upgrade;
    if (co_await serve_http(stream, buffer, timer, id, true, upgrade) != Next::upgrade) co_return;
    co_await serve_websocket(std::move(stream), std::move(upgrade), guard);
  }

  asio::awaitable<void> serve_websocket(TlsStream stream, Upgrade upgrade, LiveGuard& guard) {
    auto state = std::make_shared<FakeWebSocket::Impl>(std::move(upgrade.captured));
    auto handle = std::make_shared<FakeWebSocket>(state);
    auto session = std::make_shared<WebSocketSession>(std::move(stream), handle, state);
    // The first abort refers to the stream in serve_tls, which has been moved from by now. The new
    // one shares ownership of the session, so it stays callable until the guard goes.
    guard.replace([session] { session->abort(); });
    // A handshake that fails is still recorded as a request, but no socket is listed and the
    // handler does not run.
    if (!co_await session->accept(upgrade.request) || stopping_) {
      record(handle->handshake());
      co_return;
    }
    session->attach();
    // The route may hold an empty function; the socket is then just listed for the test to pick
    // up. A std::exception from the handler is printed, and the session runs on regardless.
    if (*upgrade.route.handler) {
      try {
        (*upgrade.route.handler)(handle);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "fake server: WebSocket handler threw: %s\n", e.what());
      }
    }
    // The upgrade is recorded, and the socket listed, once its handler has returned, as any
    // request is (see answer).
    {
      // Both lists change under one lock, so a thread that sees the upgrade request also finds its
      // socket.
      std::lock_guard lock(mutex_);
      requests_.push_back(handle->handshake());
      websockets_.push_back(handle);
    }
    changed_.notify_all();
    co_await session->run();
  }

  void record(const CapturedRequest& request) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    // Notified after the lock is released, so a woken waiter does not block on it again at once.
    changed_.notify_all();
  }

  static std::optional<FakeResponse> pass_gate(const WebSocketRoute& route,
                                               const CapturedRequest& request) {
    // No value means the upgrade may go ahead; a response refuses it and is sent as an ordinary
    // HTTP answer. A gate that throws counts as a refusal with 500.
    if (!route.gate) return std::nullopt;
    try {
      return (*route.gate)(request);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fake server: WebSocket gate threw: %s\n", e.what());
      return FakeResponse::problem(500, "fake.handler_failed");
    }
  }

  // Recorded once the handler has returned: a test that sees the request may end, and take the
  // handler's model with it, only when nothing uses that model any more.
  FakeResponse answer(CapturedRequest& request) {
    auto match = routes.find(request.method, request.path);
    // Moved in before the handler runs, because handlers read the wildcard parts of the path from
    // here.
    if (match) request.segments = std::move(match->segments);
    FakeResponse response =
        match ? run_handler(*match->handler, request) : FakeResponse::problem(404, unrouted_code);
    // Recording comes before the response is written, so a test can wait for a request whose
    // answer is delayed, held or never sent. For a close without an answer, this is still the
    // status set in the response.
    request.answered = response.status;
    record(request);
    return response;
  }

  static FakeResponse run_handler(const FakeHandler& handler, const CapturedRequest& request) {
    // A throwing handler becomes a 500 for its client, and the connection and the server go on.
    try {
      return handler(request);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fake server: handler for %s %s threw: %s\n", request.method.c_str(),
                   request.path.c_str(), e.what());
      return FakeResponse::problem(500, "fake.handler_failed");
    }
  }

  // Serves requests on one connection until it closes, or until an upgrade request for a
  // WebSocket route arrives (returned in `upgrade`, unanswered).
  template <class Stream>
  asio::awaitable<Next> serve_http(Stream& stream, beast::flat_buffer& buffer,
                                   asio::steady_timer& timer, std::size_t id, bool tls,
                                   Upgrade& upgrade) {
    for (;;) {
      // A parser handles one message, so each request gets a new one. The buffer lives across
      // rounds because a read may already have taken in bytes of the next request.
      http::request_parser<http::string_body> parser;
      parser.header_limit(max_header_bytes);
      parser.body_limit(options_.max_body_bytes);
      auto [head_error, head_size] =
          co_await http::async_read_header(stream, buffer, parser, use_nothrow);
      if (head_error) co_return co_await refuse_bad_request(stream, head_error);
      const auto expect = parser.get()[http::field::expect];
      // The head is read separately for this case: such a client holds back its body until it sees
      // the 100, so reading the body first would leave both sides waiting.
      if (beast::iequals(expect, "100-continue")) {
        static const std::string go_on = "HTTP/1.1 100 Continue\r\n\r\n";
        auto [ec, size] = co_await asio::async_write(stream, asio::buffer(go_on), use_nothrow);
        if (ec) co_return Next::close;
      }
      auto [body_error, body_size] = co_await http::async_read(stream, buffer, parser, use_nothrow);
      if (body_error) co_return co_await refuse_bad_request(stream, body_error);
      HttpRequest request = parser.release();

      CapturedRequest captured = capture(request, tls, id);
      // An upgrade request over plain HTTP, or for a path with no WebSocket route, falls through
      // to answer and is treated like any other request.
      if (tls && beast::websocket::is_upgrade(request)) {
        if (auto route = routes.find_websocket(captured.path)) {
          std::optional<FakeResponse> refusal = pass_gate(*route, captured);
          if (!refusal) {
            // request and captured are moved only on this branch; the refusal below still needs
            // both.
            upgrade = Upgrade{std::move(request), std::move(captured), std::move(*route)};
            co_return Next::upgrade;
          }
          captured.answered = refusal->status;
          record(captured);
          if (co_await respond(stream, timer, request, *refusal) == Next::close) {
            co_return Next::close;
          }
          continue;
        }
      }

      const FakeResponse response = answer(captured);
      if (co_await respond(stream, timer, request, response) == Next::close) co_return Next::close;
    }
  }

  template <class Stream>
  asio::awaitable<Next> refuse_bad_request(Stream& stream, boost::system::error_code ec) {
    // A client closing between requests is the normal end of a kept-alive connection; only a
    // request the parser refused gets an answer.
    const bool parse_error =
        ec.category() == http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message;
    // Socket and TLS errors belong to other categories, so they too close without an answer.
    // Nothing on this path is recorded as a request.
    if (!parse_error || stopping_) co_return Next::close;
    // An oversized head or body gives 413, any other parse failure 400.
    const bool too_large = ec == http::error::body_limit || ec == http::error::header_limit;
    const FakeResponse refusal = FakeResponse::problem(
        too_large ? 413 : 400, too_large ? "fake.too_large" : "fake.bad_request");
    // The connection always closes afterwards, because after a failed parse it is unknown where
    // the next request would begin.
    const std::string bytes = response_head(refusal, true) + refusal.body;
    co_await asio::async_write(stream, asio::buffer(bytes), use_nothrow);
    close_now(stream);
    co_return Next::close;
  }

  template <class Stream>
  asio::awaitable<Next> respond(Stream& stream, asio::steady_timer& timer,
                                const HttpRequest& request, const FakeResponse& response) {
    // The steps run in a fixed order: delay, then hold, then fault, then the bytes. A response
    // that has both a delay and a hold waits for one after the other.
    if (response.delay.count() > 0) {
      // A request already buffered can reach here after stop, when no one would cancel the wait.
      if (stopping_) co_return Next::close;
      // A timer at the largest time point does not expire in practice; it ends when the
      // connection's abort cancels it.
      if (response.delay == FakeResponse::forever) {
        timer.expires_at(asio::steady_timer::time_point::max());
      } else {
        timer.expires_after(response.delay);
      }
      co_await timer.async_wait(use_nothrow);
      // The wait's error code is not looked at; stopping_ tells a cancelled wait from one that ran
      // out.
      if (stopping_) co_return Next::close;
    }
    if (response.hold) {
      if (stopping_) co_return Next::close;
      timer.expires_at(asio::steady_timer::time_point::max());
      // When add_waiter returns no waiter, the answer goes out at once. Otherwise the callback
      // refers to this coroutine's timer, so the waiter is removed as soon as the wait ends, also
      // when stop ended it.
      if (const auto waiter =
              response.hold->add_waiter(timer.get_executor(), [&timer] { timer.cancel(); })) {
        co_await timer.async_wait(use_nothrow);
        response.hold->remove_waiter(*waiter);
        if (stopping_) co_return Next::close;
      }
    }
    if (response.fault == FakeFault::close_before_headers) {
      close_now(stream);
      co_return Next::close;
    }

    const bool mid_body_fault =
        response.fault == FakeFault::close_mid_body || response.fault == FakeFault::stall_mid_body;
    const bool closing = response.close_after || !request.keep_alive() || mid_body_fault;
    // For a mid-body fault the head promises a normal, complete answer. With a 10-byte body and
    // body_bytes_before_fault 4, it says Content-Length: 10 and only 4 bytes follow. A planned
    // close is announced with Connection: close.
    std::string bytes = response_head(response, closing && !mid_body_fault);
    // A HEAD request gets the same head as a GET would, without the body.
    const bool send_body = request.method() != http::verb::head && status_has_body(response.status);
    if (send_body) {
      bytes += mid_body_fault ? response.body.substr(0, response.body_bytes_before_fault)
                              : response.body;
    }
    auto [ec, size] = co_await asio::async_write(stream, asio::buffer(bytes), use_nothrow);
    if (ec) co_return Next::close;

    if (response.fault == FakeFault::stall_mid_body) {
      // Held open until the client gives up (its read ends) or stop closes the socket.
      char sink[512];
      // What the client sends meanwhile is read and dropped; the reads serve only to notice the
      // end of the connection.
      for (;;) {
        auto [read_error, read] = co_await stream.async_read_some(asio::buffer(sink), use_nothrow);
        if (read_error) break;
      }
    }
    if (closing) {
      close_now(stream);
      co_return Next::close;
    }
    co_return Next::keep_going;
  }

  FakeServerOptions options_;
  std::shared_ptr<const TestCa> ca_;

  // Guards requests_, websockets_ and connections_, which the server thread writes and test
  // threads read. changed_ is notified when one of the two lists grows.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<CapturedRequest> requests_;
  std::vector<std::shared_ptr<FakeWebSocket>> websockets_;
  std::size_t connections_ = 0;

  // Server thread only.
  std::map<std::size_t, std::function<void()>> live_;
  bool stopping_ = false;

  // Declared after what the coroutines touch, so an abandoned coroutine destroyed with the
  // io_context still finds it.
  asio::io_context io_{1};
  ssl::context tls_{ssl::context::tls_server};
  // Declared after io_, so the acceptors are destroyed before the context they belong to.
  std::optional<tcp::acceptor> tls_acceptor_;
  std::optional<tcp::acceptor> plain_acceptor_;
  std::uint16_t port_ = 0;
  std::uint16_t plain_port_ = 0;
  bool started_ = false;
  // Makes a second stop, such as the destructor's after an explicit one, return at once. Neither
  // flag is locked, so start and stop must not run at the same time.
  bool stopped_ = false;
  std::thread thread_;
  std::future<void> finished_;
};

FakeServer::FakeServer() : FakeServer(FakeServerOptions{}) {}
FakeServer::FakeServer(FakeServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FakeServer::~FakeServer() = default;

void FakeServer::start() { impl_->start(); }
void FakeServer::stop() { impl_->stop(); }

// The port is 0 until start has run, so the URL is usable only after that.
std::string FakeServer::base_url() const {
  return "https://127.0.0.1:" + std::to_string(impl_->port()) + "/";
}
std::uint16_t FakeServer::port() const { return impl_->port(); }
std::string FakeServer::ca_pem() const { return impl_->ca_pem(); }
// The port also stays 0 when plain_http is off.
std::string FakeServer::plain_base_url() const {
  return "http://127.0.0.1:" + std::to_string(impl_->plain_port()) + "/";
}
std::uint16_t FakeServer::plain_port() const { return impl_->plain_port(); }

void FakeServer::route(std::string method, std::string path, FakeHandler handler) {
  impl_->routes.add(std::move(method), std::move(path), std::move(handler));
}

void FakeServer::script(std::string method, std::string path, std::vector<FakeResponse> responses) {
  // Keeps the list non-empty; otherwise size() - 1 below would wrap around and the index would
  // point past the end.
  if (responses.empty()) responses.push_back(FakeResponse::problem(404, unrouted_code));
  struct Script {
    std::mutex mutex;
    std::vector<FakeResponse> responses;
    std::size_t next = 0;
  };
  // Held by shared_ptr so that copies of the handler advance one common position.
  auto script = std::make_shared<Script>();
  script->responses = std::move(responses);
  route(std::move(method), std::move(path), [script](const CapturedRequest&) {
    std::lock_guard lock(script->mutex);
    // The last response repeats once the list is used up: with A and B scripted, calls get A, B, B
    // and so on.
    const std::size_t index = std::min(script->next, script->responses.size() - 1);
    ++script->next;
    return script->responses[index];
  });
}

void FakeServer::route_pattern(std::string method, std::string pattern, FakeHandler handler) {
  impl_->routes.add_pattern(std::move(method), std::move(pattern), std::move(handler));
}

void FakeServer::websocket(std::string path, FakeWebSocketHandler handler, FakeWebSocketGate gate) {
  impl_->routes.add_websocket(std::move(path), std::move(handler), std::move(gate));
}

std::vector<CapturedRequest> FakeServer::requests() const { return impl_->requests(); }

std::vector<CapturedRequest> FakeServer::requests_to(std::string_view method,
                                                     std::string_view path) const {
  std::vector<CapturedRequest> matching;
  // impl_->requests() returns a copy, so moving entries out of it leaves the recorded list intact.
  for (auto& request : impl_->requests()) {
    // Both paths go through route_key, so they are compared in the same normal form.
    if (request.method == method && route_key(request.path) == route_key(path)) {
      matching.push_back(std::move(request));
    }
  }
  return matching;
}

bool FakeServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  return impl_->wait_for_requests(count, timeout);
}

void FakeServer::clear() { impl_->clear(); }

std::vector<std::shared_ptr<FakeWebSocket>> FakeServer::websockets() const {
  return impl_->websockets();
}

std::shared_ptr<FakeWebSocket> FakeServer::wait_for_websocket(
    std::size_t index, std::chrono::milliseconds timeout) const {
  return impl_->wait_for_websocket(index, timeout);
}

std::size_t FakeServer::connections() const { return impl_->connections(); }

}  // namespace zelto::fake
