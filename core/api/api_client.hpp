#pragma once
// The client of the company server's API: its checked base address and the two HTTP clients
// (API requests, file transfers), built once at start-up and shared without a lock; and the
// request that the typed request functions build and hand to `api_send`.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/net/form_urlencoded.hpp"
#include "core/net/http_client.hpp"
#include "core/net/url.hpp"

namespace zelto::core {

// What the uploads and downloads of files use.
struct TransferClient {
  Url base_url;
  std::shared_ptr<HttpClient> client;  // 10 s to connect, 60 s without progress
};

struct ApiClient {
  Url base_url;  // https, no credentials, query or fragment, path ending in "/"
  TransferClient transfer;
  std::shared_ptr<HttpClient> client;  // 10 s to connect, 30 s for a whole request, no redirects
};

// Builds both HTTP clients with the user agent "Ze-Vovovar/<version>". `extra_ca_pem` adds trust
// roots (tests trust their own CA this way) next to the system's. A client the HTTP library
// cannot build gives BadConfig "http client: ..." with the library's text.
CoreResult<std::shared_ptr<const ApiClient>> api_client_new(boost::asio::any_io_executor executor,
                                                            const Url& base_url,
                                                            std::string_view version,
                                                            std::string extra_ca_pem = {});

// A request bound to the client that will send it. Nothing is checked while it is built: a
// header value that may not go on the wire fails the request when it is sent.
class ApiRequest {
 public:
  ApiRequest(std::shared_ptr<HttpClient> client, std::string method, Url url);
  // Move-only, so the token is never copied; what was never sent is wiped.
  ApiRequest(ApiRequest&&) noexcept = default;
  ApiRequest& operator=(ApiRequest&&) noexcept = default;
  ApiRequest(const ApiRequest&) = delete;
  ApiRequest& operator=(const ApiRequest&) = delete;
  ~ApiRequest();

  // authorization: Bearer <token>, marked sensitive.
  ApiRequest& bearer(std::string_view token) &;
  ApiRequest&& bearer(std::string_view token) && { return std::move(bearer(token)); }

  // Form-encoded pairs after any query the path already had.
  ApiRequest& query(const QueryPairs& pairs) &;
  ApiRequest&& query(const QueryPairs& pairs) && { return std::move(query(pairs)); }

  // A compact JSON text as the body, with content-type application/json unless a content type
  // was set before.
  ApiRequest& json_body(std::string compact_json) &;
  ApiRequest&& json_body(std::string compact_json) && {
    return std::move(json_body(std::move(compact_json)));
  }

  ApiRequest& header(std::string name, std::string value, bool sensitive = false) &;
  ApiRequest&& header(std::string name, std::string value, bool sensitive = false) && {
    return std::move(header(std::move(name), std::move(value), sensitive));
  }

  const std::string& method() const { return method_; }
  const Url& url() const { return url_; }
  const std::vector<HttpHeader>& headers() const { return headers_; }
  const std::optional<std::string>& body() const { return body_; }
  const std::shared_ptr<HttpClient>& client() const { return client_; }

  // What the HTTP client sends.
  HttpRequest to_http() &&;

 private:
  std::shared_ptr<HttpClient> client_;
  std::string method_;
  Url url_;
  std::vector<HttpHeader> headers_;
  std::optional<std::string> body_;
};

// `path` (such as "v1/me") joined to the base address, on the API client, with the bearer token
// when one is given.
ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             std::optional<std::string_view> token = std::nullopt);
ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             const base::SecretString& token);
ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             const std::optional<base::SecretString>& token);
// Without a token (sign-in and sign-up); picks one overload for a bare std::nullopt.
ApiRequest api_request_build(const ApiClient& api, std::string_view method, std::string_view path,
                             std::nullopt_t);

}  // namespace zelto::core
