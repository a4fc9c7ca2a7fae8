/*
 * Sets up the API client with its two HTTP clients, and builds the requests that go out through
 * the API one. The api_request_build overloads all end in the one taking an optional view, which
 * joins the path to the base address and adds the bearer token if there is one. A request then
 * gathers query, headers and body until to_http moves them out.
 */
#include "core/api/api_client.hpp"

#include <algorithm>
#include <chrono>

#include <openssl/crypto.h>

#include "base/ascii_case.hpp"
#include "core/net/config.hpp"

namespace zelto::core {
namespace {

constexpr std::chrono::milliseconds connect_timeout{10'000};
constexpr std::chrono::milliseconds api_request_timeout{30'000};
constexpr std::chrono::seconds transfer_stall_timeout{60};

bool is_named(const HttpHeader& header, std::string_view lower_case_name) {
  return base::ascii_iequals(header.name, lower_case_name);
}

}  // namespace

CoreResult<std::shared_ptr<const ApiClient>> api_client_new(boost::asio::any_io_executor executor,
                                                            const Url& base_url,
                                                            std::string_view version,
                                                            std::string extra_ca_pem) {
  HttpClientOptions options;
  options.user_agent = "Ze-Vovovar/" + std::string(version);
  options.connect_timeout = connect_timeout;
  options.request_timeout = api_request_timeout;
  // The server answers itself; a redirect is reported as the answer, never followed.
  options.max_redirects = 0;
  options.extra_ca_pem = std::move(extra_ca_pem);

  // Copied once the shared settings are in place and before `options` is moved away below, so both
  // clients have the same user agent, connect limit, redirect rule and extra roots.
  HttpClientOptions transfer_options = options;
  // A large file may well need more than 30 seconds, so a transfer is bounded by 60 seconds
  // without progress instead of by its total time.
  transfer_options.request_timeout = std::chrono::milliseconds{0};
  transfer_options.stall_timeout = transfer_stall_timeout;

  auto client = HttpClient::create(executor, std::move(options));
  if (!client) return fail(std::move(client).error());
  auto transfer_client = HttpClient::create(executor, std::move(transfer_options));
  if (!transfer_client) return fail(std::move(transfer_client).error());

  return std::make_shared<const ApiClient>(
      ApiClient{base_url, TransferClient{base_url, std::move(transfer_client).value()},
                std::move(client).value()});
}

ApiRequest::ApiRequest(std::shared_ptr<HttpClient> client, std::string method, Url url)
    : client_(std::move(client)), method_(std::move(method)), url_(std::move(url)) {}

ApiRequest::~ApiRequest() {
  // Wipes the sensitive header values of a request that was never sent. After to_http or a move
  // the list has been handed on, so nothing is left here to wipe. OPENSSL_cleanse is used because
  // a plain memset just before the memory is freed may be optimised away.
  for (auto& header : headers_) {
    if (header.sensitive && !header.value.empty()) {
      OPENSSL_cleanse(header.value.data(), header.value.size());
    }
  }
}

ApiRequest& ApiRequest::bearer(std::string_view token) & {
  std::string value = "Bearer ";
  value.append(token);
  return header("authorization", std::move(value), true);
}

ApiRequest& ApiRequest::query(const QueryPairs& pairs) & {
  url_append_query(url_, pairs);
  return *this;
}

ApiRequest& ApiRequest::json_body(std::string compact_json) & {
  // Names are compared without regard to case, so an earlier "Content-Type" also counts and no
  // second one is added.
  const bool has_content_type =
      std::any_of(headers_.begin(), headers_.end(),
                  [](const HttpHeader& h) { return is_named(h, "content-type"); });
  if (!has_content_type) header("content-type", "application/json");
  body_ = std::move(compact_json);
  return *this;
}

// Appends without looking for an earlier header of that name, so setting a name twice leaves two
// entries.
ApiRequest& ApiRequest::header(std::string name, std::string value, bool sensitive) & {
  headers_.push_back(HttpHeader{std::move(name), std::move(value), sensitive});
  return *this;
}

// Callable only on an rvalue, as it empties the request: method, headers and body move out, while
// the URL is written as text and `client_` stays.
HttpRequest ApiRequest::to_http() && {
  return HttpRequest{std::move(method_), url_.href(), std::move(headers_), std::move(body_)};
}

ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             std::optional<std::string_view> token) {
  ApiRequest request(api.client, std::string(method), config_api_url(api.base_url, path));
  // Presence decides, not content: an empty view that is present still adds an authorization
  // header.
  if (token) request.bearer(*token);
  return request;
}

ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             const base::SecretString& token) {
  return api_request_build(api, method, path, std::optional<std::string_view>(token.view()));
}

ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             const std::optional<base::SecretString>& token) {
  return token ? api_request_build(api, method, path, *token)
               : api_request_build(api, method, path, std::optional<std::string_view>());
}

ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             std::nullopt_t) {
  // The typed empty optional is needed. Passing std::nullopt on would pick this same overload
  // again and recurse without end.
  return api_request_build(api, method, path, std::optional<std::string_view>());
}

}  // namespace zelto::core
