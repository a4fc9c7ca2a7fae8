/*
 * Sends a built request and sorts the outcome: no answer, an answer with an error status, or a 2xx
 * answer whose body is then dropped, checked or decoded. api_send does the sending and the status
 * test; the functions built on it pass its error on unchanged and add only their own handling of
 * the body.
 */
#include "core/api/api_send.hpp"

#include "core/base/log.hpp"
#include "core/net/api_error.hpp"

namespace zelto::core {

namespace asio = boost::asio;

namespace detail {

CoreError api_decode_failure(const json::ReadError& error) {
  log::debug("zelto::core::api", "could not decode the response", {{"reason", error.message}});
  return CoreError::protocol("could not decode the response");
}

}  // namespace detail

asio::awaitable<CoreResult<HttpResponse>> api_send(ApiRequest request) {
  // The client is taken out first because the next line gives the request away.
  auto client = request.client();
  auto response = co_await client->send(std::move(request).to_http());
  if (!response) co_return fail(std::move(response).error());
  if (response->status >= 200 && response->status <= 299) co_return response;
  std::optional<std::string_view> body;
  // An incomplete body is withheld, so the error is then made from the status alone.
  if (response->body_complete) body = response->body;
  co_return fail(api_error_from_response(response->status, body));
}

asio::awaitable<CoreResult<void>> api_send_empty(ApiRequest request) {
  auto response = co_await api_send(std::move(request));
  if (!response) co_return fail(std::move(response).error());
  co_return CoreResult<void>{};
}

asio::awaitable<CoreResult<JsonText>> api_send_json_value(ApiRequest request) {
  auto response = co_await api_send(std::move(request));
  if (!response) co_return fail(std::move(response).error());
  // Parsing is only a check: the document is dropped and the original text handed on, so key order
  // and number formats stay as sent.
  if (auto parsed = json::Document::parse(response->body); !parsed) {
    co_return fail(detail::api_decode_failure(parsed.error()));
  }
  co_return JsonText{std::move(response->body)};
}

asio::awaitable<CoreResult<Me>> api_me_get(const ApiClient& api, std::string_view token) {
  co_return co_await api_send_json<Me>(api_request_build(api, "GET", "v1/me", token));
}

asio::awaitable<CoreResult<void>> api_logout(const ApiClient& api, std::string_view token) {
  co_return co_await api_send_empty(api_request_build(api, "POST", "v1/auth/logout", token));
}

}  // namespace zelto::core
