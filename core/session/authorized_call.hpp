#pragma once
// The wrapper through which every authorised request of the chat code goes: the request carries
// the session's token, a session-ending 401 ends the session, and any other answer of the server
// stamps the last contact.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/api/api_send.hpp"
#include "core/base/error.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

namespace detail {

// The authorised-call rule for a request that got this outcome with `token`.
boost::asio::awaitable<void> authorized_outcome(AccountSession& session,
                                                const base::SecretString& token,
                                                const CoreError* error);
ApiRequest authorized_request(AccountSession& session, std::string_view method,
                              std::string_view path, const base::SecretString& token,
                              std::optional<std::string> json_body);

}  // namespace detail

namespace detail {

template <class T>
boost::asio::awaitable<CoreResult<T>> authorized_call(AccountSession& session, std::string method,
                                                      std::string path,
                                                      std::optional<std::string> json_body) {
  auto token = co_await session_token(session);
  if (!token) co_return fail(CoreError::wrong_state());
  auto request = detail::authorized_request(session, method, path, *token, std::move(json_body));
  if constexpr (std::is_void_v<T>) {
    auto outcome = co_await api_send_empty(std::move(request));
    co_await detail::authorized_outcome(session, *token, outcome ? nullptr : &outcome.error());
    co_return outcome;
  } else {
    auto outcome = co_await api_send_json<T>(std::move(request));
    co_await detail::authorized_outcome(session, *token, outcome ? nullptr : &outcome.error());
    co_return outcome;
  }
}

}  // namespace detail

// A request with the session's token, its answer read as T (void: dropped). The call runs only
// once it is awaited, and a caller may name it first: the method and path are copied here, so
// the texts they view need not outlive this call.
template <class T>
boost::asio::awaitable<CoreResult<T>> chat_authorized_call(
    AccountSession& session, std::string_view method, std::string_view path,
    std::optional<std::string> json_body = std::nullopt) {
  return detail::authorized_call<T>(session, std::string(method), std::string(path),
                                    std::move(json_body));
}

}  // namespace zelto::core
