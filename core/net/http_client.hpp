#pragma once
// The HTTP client of the server API and the file transfers: one connection pool per client,
// driven by the async runtime (no thread per request). TLS verification always runs against the
// system's trust roots; a client may trust further roots, never fewer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "core/base/error.hpp"
#include "core/net/http_answer_backlog.hpp"
#include "core/runtime/clock.hpp"

namespace zelto::core {

struct HttpHeader {
  std::string name;
  std::string value;
  bool sensitive = false;  // never logged; wiped once the request is done
};

struct HttpResponse;

// The request body handed to the HTTP library in pieces of at most `piece_size` bytes, so that a
// long upload can report its progress. The observer runs on the client's strand before each
// piece goes out, with the end of that piece within the body and whether it is the last one; it
// must not block. Such a body is sent at most once: a request whose connection broke fails
// rather than being sent again.
struct HttpBodyPieces {
  std::size_t piece_size = 0;
  std::function<void(std::size_t piece_end, bool last)> observer;
};

// Where the body of a 2xx answer goes instead of HttpResponse::body. Both run on the client's
// strand and must not block; either may stop the transfer by answering false: `head` once the
// final answer's headers are in (the body is then never read), `piece` for each part of the body
// as it arrives. A stopped answer comes back with its status and headers and body_complete false.
// Answers outside 200-299 keep their body in HttpResponse::body, bounded as usual.
// A sink whose pieces are written elsewhere gives a backlog, which its writer keeps told of what
// it has written: the transfer then pauses while the writer is too far behind.
struct HttpAnswerSink {
  std::function<bool(const HttpResponse& head)> head;
  std::function<bool(std::string_view piece)> piece;
  std::shared_ptr<HttpAnswerBacklog> backlog;
};

struct HttpRequest {
  std::string method;
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;
  std::optional<HttpBodyPieces> body_pieces;  // only with a body
  std::optional<HttpAnswerSink> answer_sink;
  // When given, the addresses (in the order to try) of the URL's host: the library then looks
  // nothing up itself.
  std::vector<boost::asio::ip::address> host_addresses;
  bool url_sensitive = false;  // the URL holds a secret: wiped once the request is done
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::vector<HttpHeader> headers;  // of the final answer, names in lower case
  std::string body;
  // False only for an answer outside 200-299 whose body broke off or outgrew the bound: its
  // status still tells what happened. A 2xx answer whose body fails is a failure instead.
  bool body_complete = true;

  // The first header of that name; `lower_case_name` must be lower case.
  std::optional<std::string_view> header(std::string_view lower_case_name) const;
};

struct HttpClientOptions {
  std::string user_agent;
  std::chrono::milliseconds connect_timeout{10'000};
  // From the start of connecting until the answer's body has been read; 0: no limit.
  std::chrono::milliseconds request_timeout{30'000};
  // The longest time without a byte moving either way; 0: no limit. Lets a long transfer that
  // keeps moving run to its end. Time paused for a sink's writer (HttpAnswerBacklog) does not
  // count.
  std::chrono::seconds stall_timeout{0};
  // What the stall time-out is measured on; the system's clocks when none is given.
  std::shared_ptr<Clock> stall_clock;
  bool https_only = true;  // also for every redirection
  long max_redirects = 10;
  std::size_t max_body_bytes = 64 << 20;
  // Extra trust roots in PEM (tests add their own CA); the system's roots stay trusted and
  // verification is never switched off.
  std::string extra_ca_pem;
  // Set: proxies are never used, whatever the environment (http_proxy, all_proxy...) names.
  bool no_proxy = false;
  // When given, asked before every connection the library opens, on the client's strand: the
  // address to connect to in place of the one given, or none to refuse the connection. It must
  // not block.
  std::function<std::optional<boost::asio::ip::tcp::endpoint>(
      const boost::asio::ip::tcp::endpoint&)>
      connect_step;
  // Writes no log line of its own: for clients whose URLs carry a secret.
  bool quiet = false;
};

class HttpClient {
 public:
  struct Impl;

  // Fails with BadConfig "http client: ..." when the library cannot build the client or the
  // options cannot be used (unreadable extra roots, an invalid user agent).
  static CoreResult<std::shared_ptr<HttpClient>> create(boost::asio::any_io_executor executor,
                                                        HttpClientOptions options);

  explicit HttpClient(std::shared_ptr<Impl> impl);
  ~HttpClient();  // ends the transfers still running
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and reads the whole answer. Any status is an answer here; a failure to get
  // one is mapped with api_error_from_transport. A header that is no token or holds a value
  // outside tab and printable ASCII fails with Protocol "request failed" before anything is
  // sent. Cancelling the awaiting coroutine stops the transfer (operation_aborted is thrown).
  boost::asio::awaitable<CoreResult<HttpResponse>> send(HttpRequest request);

  // TCP connections opened so far, for tests of connection reuse.
  std::size_t connections_opened() const;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace zelto::core
