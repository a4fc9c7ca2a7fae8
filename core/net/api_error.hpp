#pragma once
// How a failure of the HTTP client or an answer outside 200-299 becomes a CoreError, and the
// test that tells whether an error ends the session.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/base/error_codes.hpp"

namespace zelto::core {

// A request that produced no usable answer, as the HTTP layer saw it.
struct TransportFailure {
  int curl_code = 0;              // the CURLcode the transfer ended with
  bool response_started = false;  // the answer's status line had arrived
  std::string detail;             // the client's own error text, for the log only
};

// Classified from the HTTP library's error code and the stage the transfer had reached, never
// from message texts.
CoreError api_error_from_transport(const TransportFailure& failure);

// An answer outside 200-299. `body` is empty when it could not be read: the status decides then.
CoreError api_error_from_response(std::uint16_t http_status, std::optional<std::string_view> body);

// True for `Api` with status exactly 401 and the code "auth.session_revoked" or
// "auth.unauthenticated".
bool api_error_is_session_end(const CoreError& error);

enum class SessionEndCause { revoked, unauthenticated, sign_out };

// For the account commands that must end the session on the spot. `end_session(cause)` runs the
// local sign-out (reason "session_ended", history kept) under the caller's hold of the core lock
// and returns Result<void, CoreError>. A failed clean-up replaces the server's error.
template <class T, class EndSession>
Result<T, CoreError> api_end_session_on_auth_error(Result<T, CoreError> result,
                                                   EndSession&& end_session) {
  if (result.ok() || !api_error_is_session_end(result.error())) {
    return result;
  }
  const auto cause = err_code(result.error()) == codes::auth_session_revoked
                         ? SessionEndCause::revoked
                         : SessionEndCause::unauthenticated;
  auto cleared = end_session(cause);
  if (!cleared.ok()) {
    return fail(std::move(cleared).error());
  }
  return result;
}

}  // namespace zelto::core
