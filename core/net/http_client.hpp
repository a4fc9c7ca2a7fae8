#pragma once
// The HTTP client of the server API and the file transfers: one connection pool per client,
// driven by the async runtime (no thread per request). TLS verification always runs against the
// system's trust roots; a client may trust further roots, never fewer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::core {

struct HttpHeader {
  std::string name;
  std::string value;
  bool sensitive = false;  // never logged; wiped once the request is done
};

struct HttpRequest {
  std::string method;
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;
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
  // keeps moving run to its end.
  std::chrono::seconds stall_timeout{0};
  bool https_only = true;  // also for every redirection
  long max_redirects = 10;
  std::size_t max_body_bytes = 64 << 20;
  // Extra trust roots in PEM (tests add their own CA); the system's roots stay trusted and
  // verification is never switched off.
  std::string extra_ca_pem;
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
