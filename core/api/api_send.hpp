#pragma once
// Sending a built request and reading its answer: every request of the core to the company's
// API goes through `api_send`. Nothing here retries, logs the content or caches.

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/net/http_client.hpp"
#include "core/records/me.hpp"

namespace zelto::core {

// The answer when its status is 200-299; otherwise the error its status and body give.
boost::asio::awaitable<CoreResult<HttpResponse>> api_send(ApiRequest request);

// As api_send, the answer dropped whatever it holds.
boost::asio::awaitable<CoreResult<void>> api_send_empty(ApiRequest request);

namespace detail {

// Protocol "could not decode the response"; the reason goes to the debug log.
CoreError api_decode_failure(const json::ReadError& error);

// Records that keep parts of the answer as raw JSON text read the whole body themselves.
template <class T>
concept ReadsWholeBody = requires(std::string_view body) {
  { T::read_body(body) } -> std::same_as<Result<T, json::ReadError>>;
};

template <class T>
Result<T, json::ReadError> read_reply(std::string_view body) {
  if constexpr (ReadsWholeBody<T>) {
    return T::read_body(body);
  } else {
    return json::read_document<T>(body);
  }
}

}  // namespace detail

// A 2xx answer read as one T: the value with white space around it and nothing else. The status
// and content type are not looked at, so an empty 204 answer fails like any empty body.
template <class T>
boost::asio::awaitable<CoreResult<T>> api_send_json(ApiRequest request) {
  auto response = co_await api_send(std::move(request));
  if (!response) co_return fail(std::move(response).error());
  auto record = detail::read_reply<T>(response->body);
  if (!record) co_return fail(detail::api_decode_failure(record.error()));
  co_return std::move(record).value();
}

// Any JSON value, null included, handed on as the text it came as.
struct JsonText {
  std::string text;
};
boost::asio::awaitable<CoreResult<JsonText>> api_send_json_value(ApiRequest request);

// GET v1/me.
boost::asio::awaitable<CoreResult<Me>> api_me_get(const ApiClient& api, std::string_view token);

// POST v1/auth/logout without a body.
boost::asio::awaitable<CoreResult<void>> api_logout(const ApiClient& api, std::string_view token);

}  // namespace zelto::core
