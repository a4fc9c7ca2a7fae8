/*
 * Runs the GETs of a preview one by one over an HTTP client whose own redirects, time limit for a
 * request and proxies are switched off. fetch checks the URL, then loops: request_once resolves
 * the host, sends one request and fills body and over_cap through the sink callbacks, and fetch
 * reads the status to follow a redirect, fail or answer. Each hop is resolved afresh, and the
 * connect step set up by create checks the address once more.
 */
#include "core/linkpreview/link_preview_client.hpp"

#include <charconv>
#include <utility>
#include <vector>

#include "core/linkpreview/address_rules.hpp"
#include "core/linkpreview/redirect_policy.hpp"

namespace zelto::linkpreview {

using core::CoreResult;
using core::fail;
using core::HttpAnswerSink;
using core::HttpClient;
using core::HttpClientOptions;
using core::HttpRequest;
using core::HttpResponse;
using core::Result;
using core::Url;
namespace {

constexpr std::string_view user_agent = "Mozilla/5.0 (compatible; LinkPreview/1.0)";
constexpr std::string_view accept_language = "ar,en;q=0.8";

// Other 3xx codes, such as 304, are not followed and fail in fetch as "status 304".
bool is_redirect(std::uint16_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The whole value must be a number: "12" gives 12, while "12, 12" or one too large for size_t
// gives none. The cap then holds through the count of bytes read.
std::optional<std::size_t> content_length(const HttpResponse& head) {
  const auto value = head.header("content-length");
  if (!value) return std::nullopt;
  std::size_t length = 0;
  const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), length);
  if (ec != std::errc() || end != value->data() + value->size()) return std::nullopt;
  return length;
}

}  // namespace

CoreResult<std::shared_ptr<LinkPreviewClient>> LinkPreviewClient::create(
    boost::asio::any_io_executor executor, LinkPreviewSeam seam, LinkPreviewClientOptions options) {
  HttpClientOptions http;
  http.user_agent = std::string(user_agent);
  http.connect_timeout = options.connect_timeout;
  http.request_timeout = std::chrono::milliseconds{0};  // the stages of a preview bound the time
  http.https_only = false;
  http.max_redirects = 0;   // each redirect goes through the redirect policy here
  http.max_body_bytes = 0;  // answers other than 200 are never read
  http.extra_ca_pem = options.extra_ca_pem;
  http.no_proxy = true;
  http.connect_step = [connect =
                           std::move(seam.connect)](const boost::asio::ip::tcp::endpoint& endpoint)
      -> std::optional<boost::asio::ip::tcp::endpoint> {
    // Checked again here, whatever the resolver kept: this is the address actually connected.
    if (!linkpreview_address_allowed(endpoint.address())) return std::nullopt;
    return connect(endpoint);
  };
  auto client = HttpClient::create(std::move(executor), std::move(http));
  if (!client) return fail(std::move(client.error()));
  return std::make_shared<LinkPreviewClient>(std::move(*client), std::move(seam.lookup), options);
}

LinkPreviewClient::LinkPreviewClient(std::shared_ptr<HttpClient> http, HostLookup lookup,
                                     const LinkPreviewClientOptions& options)
    : http_(std::move(http)),
      lookup_(std::move(lookup)),
      clock_(options.clock ? options.clock : std::make_shared<core::SystemClock>()),
      page_timeout_(options.page_timeout),
      image_timeout_(options.image_timeout) {}

boost::asio::awaitable<Result<LinkPreviewAnswer, LinkPreviewError>> LinkPreviewClient::fetch(
    const Url& url, std::string accept, std::size_t cap, bool refuse_over_cap) {
  if (!linkpreview_url_allowed(url)) co_return fail(LinkPreviewError::blocked());
  // The addresses asked for so far, the first included, which the redirect policy is given along
  // with each new target.
  std::vector<Url> requested{url};
  Url current = url;
  for (;;) {
    // Fresh for each hop. Both must outlive the request, because the sink callbacks in
    // request_once write to them by reference.
    std::string body;
    bool over_cap = false;
    auto answer = co_await request_once(current, accept, cap, refuse_over_cap, body, over_cap);
    if (!answer) co_return fail(std::move(answer.error()));
    const auto location = answer->header("location");
    // A redirect status without a Location falls through and fails as its status, for example
    // "status 302".
    if (is_redirect(answer->status) && location) {
      auto target = Url::parse(*location, &current);
      if (!target) co_return fail(LinkPreviewError::http("redirect to an invalid address"));
      if (auto follow = linkpreview_redirect_policy(*target, requested); !follow) {
        co_return fail(std::move(follow.error()));
      }
      // Copied here before the next line moves target away.
      requested.push_back(*target);
      current = std::move(*target);
      continue;
    }
    if (answer->status != 200) {
      co_return fail(LinkPreviewError::http("status " + std::to_string(answer->status)));
    }
    // Either callback may have set over_cap: the head by its Content-Length, the pieces by the
    // bytes counted.
    if (over_cap && refuse_over_cap) co_return fail(LinkPreviewError::http("too large"));
    co_return LinkPreviewAnswer{std::move(current), std::move(*answer), std::move(body), over_cap};
  }
}

boost::asio::awaitable<Result<HttpResponse, LinkPreviewError>> LinkPreviewClient::request_once(
    const Url& url, const std::string& accept, std::size_t cap, bool refuse_over_cap,
    std::string& body, bool& over_cap) {
  auto addresses = co_await linkpreview_resolver(lookup_, std::string(url.host()));
  if (!addresses) co_return fail(std::move(addresses.error()));

  HttpRequest request;
  request.method = "GET";
  request.url = url.href();
  request.headers = {{"Accept", accept}, {"Accept-Language", std::string(accept_language)}};
  request.host_addresses = std::move(*addresses);
  HttpAnswerSink sink;
  // fetch depends on send still returning the head after a false here, to read the status and
  // Location.
  sink.head = [&over_cap, cap, refuse_over_cap](const HttpResponse& head) {
    if (head.status != 200) return false;
    // Without refuse_over_cap a large Content-Length is let through, as the body is cut at the cap
    // anyway.
    if (refuse_over_cap) {
      if (const auto length = content_length(head); length && *length > cap) {
        over_cap = true;
        return false;
      }
    }
    return true;
  };
  sink.piece = [&body, &over_cap, cap, refuse_over_cap](std::string_view piece) {
    // The body does not grow past cap, so the subtraction cannot wrap. With cap 10 and 8 bytes
    // held, a piece of 5 sets over_cap and, when cutting, adds 2 bytes; a piece of 2 fills the cap
    // without setting it.
    if (piece.size() <= cap - body.size()) {
      body.append(piece);
      return true;
    }
    over_cap = true;
    if (!refuse_over_cap) body.append(piece.substr(0, cap - body.size()));
    return false;  // the rest of the body is never read
  };
  request.answer_sink = std::move(sink);

  auto response = co_await http_->send(std::move(request));
  if (!response) co_return fail(LinkPreviewError::http(std::string(response.error().message())));
  co_return std::move(*response);
}

}  // namespace zelto::linkpreview
