#pragma once
// The company server as the integration tests see it: HTTPS and WSS on 127.0.0.1 with a
// certificate from a CA made at run time, scripted answers per method and path, a record of
// every request, and WebSocket handles that can also write raw bytes for fault tests.
//
// Threads: the server runs its own io_context on one thread of its own. Route handlers and
// WebSocket callbacks run on that thread, one at a time, and must not block. Everything else
// (registration, snapshots, waits, WebSocket sends) may be called from any thread.
//
// Stateful behaviour (sign-in, conversations, ...) lives in separate files that register routes:
//   void install_auth_model(FakeServer&, AuthModel&);

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto::fake {

class TestCa;

struct FakeHeader {
  std::string name;
  std::string value;
};

using FakeQueryPairs = std::vector<std::pair<std::string, std::string>>;

// The code of the Problem body that answers a request no route matches.
inline constexpr std::string_view unrouted_code = "route.not_found";

struct CapturedRequest {
  std::string method;               // as sent, e.g. "GET"
  std::string target;               // the raw request target: path and query as sent
  std::string path;                 // raw path, from the leading '/' up to '?'
  std::string decoded_path;         // `path` percent-decoded ('+' stays '+')
  std::string query;                // raw query without '?', empty when there is none
  bool has_query = false;           // a '?' was present, even with nothing after it
  FakeQueryPairs query_pairs;       // form-decoded, in order
  std::vector<FakeHeader> headers;  // names lower-cased, order and duplicates kept
  std::string body;
  std::vector<std::string> segments;  // what '*' / '**' of a pattern route matched, decoded
  bool tls = true;                    // false on the plain-HTTP listener
  std::size_t connection = 0;         // 1-based number of the TCP connection it came on
  std::uint16_t answered = 0;         // the status it was answered with; 0 for a WebSocket upgrade

  // First header with that lower-case name.
  std::optional<std::string_view> header(std::string_view lower_case_name) const;
  // First query pair with that (decoded) name.
  std::optional<std::string_view> query_value(std::string_view name) const;
};

enum class FakeFault {
  none,
  close_before_headers,  // close the connection without answering
  close_mid_body,        // headers with the full Content-Length, `body_bytes_before_fault`
                         // bytes of body, then close
  stall_mid_body,        // as close_mid_body but then hold the connection open until the
                         // client closes it or the server stops
};

class FakeHold;

struct FakeResponse {
  // Waits this long before the status line; `forever` waits until the server stops. The wait
  // ends early when the server stops.
  static constexpr std::chrono::milliseconds forever = std::chrono::milliseconds::max();

  std::uint16_t status = 200;
  // Sent as given. Content-Length is added unless present (or Transfer-Encoding is given);
  // "Connection: close" is added when the connection will close after this answer.
  std::vector<FakeHeader> headers;
  std::string body;
  std::chrono::milliseconds delay{0};
  FakeFault fault = FakeFault::none;
  std::size_t body_bytes_before_fault = 0;
  bool close_after = false;  // close the connection after this answer
  // Set: the answer waits (after `delay`) until the hold is released (answer_hold.hpp).
  std::shared_ptr<FakeHold> hold;

  static FakeResponse json(std::uint16_t status, std::string body);
  static FakeResponse text(std::uint16_t status, std::string body,
                           std::string content_type = "text/plain");
  static FakeResponse empty(std::uint16_t status = 204);
  // {"status":S,"code":C} as application/problem+json.
  static FakeResponse problem(std::uint16_t status, std::string_view code);
  static FakeResponse redirect(std::string location, std::uint16_t status = 302);
  static FakeResponse close_without_answer();
  // Waits until the client gives up or the server stops; for client time-outs.
  static FakeResponse hang();

  FakeResponse& with_header(std::string name, std::string value) &;
  FakeResponse&& with_header(std::string name, std::string value) &&;
  FakeResponse& with_delay(std::chrono::milliseconds wait) &;
  FakeResponse&& with_delay(std::chrono::milliseconds wait) &&;
};

using FakeHandler = std::function<FakeResponse(const CapturedRequest&)>;

struct FakeCloseFrame {
  std::uint16_t code = 0;
  std::string reason;
};

struct FakeFrame {
  std::string data;
  bool binary = false;
};

// One accepted WebSocket. Every send is queued and written in order on the server thread, so
// it returns at once and may be called from any thread. Waits must not be called from the
// server thread.
class FakeWebSocket {
 public:
  class Impl;
  explicit FakeWebSocket(std::shared_ptr<Impl> impl);
  ~FakeWebSocket();
  FakeWebSocket(const FakeWebSocket&) = delete;
  FakeWebSocket& operator=(const FakeWebSocket&) = delete;

  // The upgrade request, as captured (the query's ticket is visible here).
  const CapturedRequest& handshake() const;

  void send_text(std::string text);
  void send_binary(std::string data);
  void send_ping(std::string payload = {});
  void send_close(std::uint16_t code, std::string reason = {});
  // Bytes straight onto the TLS stream, bypassing the framing: for malformed frames.
  void send_raw(std::string bytes);
  // Closes the TCP connection with no close frame and no TLS close_notify, after what is queued.
  void drop();

  // The next message from the client (text or binary), or nothing when none came in time or
  // the connection ended with nothing left in the queue.
  std::optional<FakeFrame> wait_frame(std::chrono::milliseconds timeout);
  // As wait_frame, for the data alone.
  std::optional<std::string> wait_text(std::chrono::milliseconds timeout);
  // Every message received so far, including ones already taken by a wait.
  std::vector<FakeFrame> received() const;

  std::size_t pings_received() const;
  std::size_t pongs_received() const;
  bool wait_pongs(std::size_t count, std::chrono::milliseconds timeout);

  bool is_open() const;
  // True once the connection has ended (close handshake, drop, error or server stop).
  bool wait_closed(std::chrono::milliseconds timeout);
  // The client's close frame, when it sent one.
  std::optional<FakeCloseFrame> client_close() const;

  // Callbacks for models, run on the server thread. Set them in the accept handler so no
  // message is missed. Messages are queued for wait_frame as well.
  void on_message(std::function<void(FakeWebSocket&, const FakeFrame&)> callback);
  void on_closed(std::function<void(FakeWebSocket&)> callback);

 private:
  std::shared_ptr<Impl> impl_;
};

// Runs on the server thread right after the upgrade; must not block.
using FakeWebSocketHandler = std::function<void(const std::shared_ptr<FakeWebSocket>&)>;
// Decides about an upgrade before it happens: an answer refuses it (e.g. 401 for a bad ticket).
using FakeWebSocketGate = std::function<std::optional<FakeResponse>(const CapturedRequest&)>;

struct FakeServerOptions {
  // Signs the server's certificate; a CA of its own is made when empty. Share one to let a
  // client that trusts it talk to several servers.
  std::shared_ptr<const TestCa> ca;
  // The host names the server's certificate carries (empty: localhost); 127.0.0.1 is always in it.
  std::vector<std::string> certificate_names;
  bool plain_http = false;  // also listen for plain HTTP, on a port of its own
  std::uint16_t port = 0;   // 0: an ephemeral port
  std::size_t max_body_bytes = 64u << 20;
};

class FakeServer {
 public:
  FakeServer();
  explicit FakeServer(FakeServerOptions options);
  // Stops listening, closes every connection and joins the thread.
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // Binds 127.0.0.1 and starts the thread. Throws std::runtime_error when it cannot.
  void start();
  // Idempotent; the record of requests stays readable.
  void stop();

  std::string base_url() const;  // "https://127.0.0.1:PORT/"
  std::uint16_t port() const;
  std::string ca_pem() const;          // the PEM of the CA a client must trust
  std::string plain_base_url() const;  // "http://127.0.0.1:PORT/" when plain_http is on
  std::uint16_t plain_port() const;

  // Paths match the raw request path exactly; a leading '/' is optional in `path`. A later
  // registration for the same method and path replaces the earlier one.
  void route(std::string method, std::string path, FakeHandler handler);
  // Answers in order; once the list is used up the last answer repeats. An empty list
  // answers as an unrouted request would.
  void script(std::string method, std::string path, std::vector<FakeResponse> responses);
  // Segments "*" match one whole segment and a final "**" matches one or more; what they
  // matched is in CapturedRequest::segments, e.g. "v1/conversations/*/messages". An exact
  // route wins over a pattern; among patterns the latest registration wins.
  void route_pattern(std::string method, std::string pattern, FakeHandler handler);

  // Upgrade requests (GET with "Upgrade: websocket") for this path are accepted on the TLS
  // listener, after the gate (when given) let them through. Without a registration, and on the
  // plain listener, an upgrade request is routed like any other request.
  void websocket(std::string path, FakeWebSocketHandler handler, FakeWebSocketGate gate = {});

  // Requests in the order their bodies were complete, each recorded once its handler (or the
  // WebSocket gate) has returned, so a test that has seen a request can drop the handler's model.
  std::vector<CapturedRequest> requests() const;
  std::vector<CapturedRequest> requests_to(std::string_view method, std::string_view path) const;
  // True once at least `count` requests are recorded.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clear();

  // Accepted WebSockets in order of their upgrade, each listed once its handler has returned.
  std::vector<std::shared_ptr<FakeWebSocket>> websockets() const;
  // The `index`-th accepted WebSocket (0-based), waiting for it up to `timeout`.
  std::shared_ptr<FakeWebSocket> wait_for_websocket(std::size_t index,
                                                    std::chrono::milliseconds timeout) const;

  // TCP connections accepted so far, on both listeners.
  std::size_t connections() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelto::fake
