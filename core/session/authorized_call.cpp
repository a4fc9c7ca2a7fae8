#include "core/session/authorized_call.hpp"

#include "core/session/session_end.hpp"

namespace zelto::core {

namespace detail {

boost::asio::awaitable<void> authorized_outcome(AccountSession& session,
                                                const base::SecretString& token,
                                                const CoreError* error) {
  if (!error) {
    session.last_contact.store(session.now_secs());
    co_return;
  }
  bool revoked = false;
  if (session_ending_error(*error, revoked)) {
    co_await session_end(session, token.view(), revoked);
    co_return;
  }
  if (error->is<CoreError::Api>()) session.last_contact.store(session.now_secs());
}

ApiRequest authorized_request(AccountSession& session, std::string_view method,
                              std::string_view path, const base::SecretString& token,
                              std::optional<std::string> json_body) {
  auto request = api_request_build(session.api(), method, path, token);
  if (json_body) request.json_body(std::move(*json_body));
  return request;
}

}  // namespace detail

}  // namespace zelto::core
