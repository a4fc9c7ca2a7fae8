#pragma once
// The HTTP client of link previews: one GET at a time to public addresses only. Its host lookup
// and connect step are given, so that tests can point test names at a server on loopback while
// every rule still runs: the URL is checked before the request, the resolver keeps only allowed
// addresses (the HTTP library looks nothing up itself), each redirect passes the redirect
// policy, and each address is checked again before it is connected. Proxies are never used and
// no Accept-Encoding is sent.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "core/base/error.hpp"
#include "core/linkpreview/link_preview_error.hpp"
#include "core/linkpreview/resolver.hpp"
#include "core/net/http_client.hpp"
#include "core/net/url.hpp"
#include "core/runtime/clock.hpp"

namespace zelto::linkpreview {

// Where a connection to an allowed address really goes; none refuses it. Runs on the client's
// strand and must not block.
using ConnectStep = std::function<std::optional<boost::asio::ip::tcp::endpoint>(
    const boost::asio::ip::tcp::endpoint&)>;

struct LinkPreviewSeam {
  HostLookup lookup;
  ConnectStep connect;
};

struct LinkPreviewClientOptions {
  std::chrono::milliseconds connect_timeout{3'000};
  // The bounds of a preview's page stage and image stage, on `clock` (the system's when unset).
  std::chrono::milliseconds page_timeout{4'000};
  std::chrono::milliseconds image_timeout{3'000};
  std::shared_ptr<core::Clock> clock;
  // Trust roots beyond the system's, in PEM (tests add their CA); verification is never off.
  std::string extra_ca_pem;
};

// An answer with status 200 whose body is still to be read, and the address it came from.
struct LinkPreviewAnswer {
  core::Url url;  // after redirects
  core::HttpResponse head;
  std::string body;
  // Set when the body went past the cap: with refuse_over_cap it was refused, else it was cut.
  bool over_cap = false;
};

class LinkPreviewClient {
 public:
  // Fails with BadConfig "http client: ..." when the HTTP library cannot build the client.
  static core::CoreResult<std::shared_ptr<LinkPreviewClient>> create(
      boost::asio::any_io_executor executor, LinkPreviewSeam seam,
      LinkPreviewClientOptions options = {});

  // One GET with `accept`, following allowed redirects; the body is read up to `cap` bytes. With
  // `refuse_over_cap` a longer body (or a Content-Length above the cap) fails with Http "too
  // large" and is read no further; without, it is cut at `cap` and the rest is never read. A
  // status other than 200 fails with Http "status N" and its body is not read.
  boost::asio::awaitable<core::Result<LinkPreviewAnswer, LinkPreviewError>> fetch(
      const core::Url& url, std::string accept, std::size_t cap, bool refuse_over_cap);

  core::Clock& clock() const { return *clock_; }
  std::chrono::milliseconds page_timeout() const { return page_timeout_; }
  std::chrono::milliseconds image_timeout() const { return image_timeout_; }

  LinkPreviewClient(std::shared_ptr<core::HttpClient> http, HostLookup lookup,
                    const LinkPreviewClientOptions& options);

 private:
  boost::asio::awaitable<core::Result<core::HttpResponse, LinkPreviewError>> request_once(
      const core::Url& url, const std::string& accept, std::size_t cap, bool refuse_over_cap,
      std::string& body, bool& over_cap);

  std::shared_ptr<core::HttpClient> http_;
  HostLookup lookup_;
  std::shared_ptr<core::Clock> clock_;
  std::chrono::milliseconds page_timeout_;
  std::chrono::milliseconds image_timeout_;
};

}  // namespace zelto::linkpreview
