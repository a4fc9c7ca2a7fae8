/*
 * Maps the two ways a request can fail to a `CoreError`. A transport failure is sorted by its curl
 * code and by whether the answer had begun; an answer with an error status is sorted by the
 * problem in its body, or by the status when no problem can be read. `api_error_is_session_end`
 * then tests the resulting code and status, so the codes chosen here decide which failures end a
 * session.
 */
#include "core/net/api_error.hpp"

#include <curl/curl.h>

#include "core/base/error_codes.hpp"
#include "core/records/problem.hpp"

namespace zelto::core {
namespace {

bool is_tls_failure(int code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return true;
    default:
      return false;
  }
}

// Failures of reaching the server or of sending the request to it.
bool is_connect_failure(int code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
    case CURLE_PROXY:
      return true;
    default:
      // TLS failures count as connect failures too; `api_error_from_transport` separates them
      // again afterwards.
      return is_tls_failure(code);
  }
}

}  // namespace

CoreError api_error_from_transport(const TransportFailure& failure) {
  const int code = failure.curl_code;
  // Tested before the stage of the transfer, so a timeout is reported as such even in the middle
  // of a body.
  if (code == CURLE_OPERATION_TIMEDOUT) {
    return CoreError::timeout();
  }
  if (code == CURLE_BAD_CONTENT_ENCODING) {
    return CoreError::protocol("could not decode the response");
  }
  // Once the answer has begun, a broken connection is a failed read of the body.
  if (!failure.response_started && is_connect_failure(code)) {
    // For example, `CURLE_RECV_ERROR` before the status line means offline, but after it a
    // protocol error.
    return is_tls_failure(code) ? CoreError::tls() : CoreError::offline();
  }
  return CoreError::protocol("request failed");
}

CoreError api_error_from_response(std::uint16_t http_status, std::optional<std::string_view> body) {
  if (body) {
    // A readable problem wins over the HTTP status, and its own status is the one stored.
    if (auto problem = problem_read(*body); problem.ok()) {
      return CoreError::api(std::move(problem->code), std::move(problem->request_id),
                            problem->status);
    }
  }
  // Stays for statuses without a case below, such as 404.
  std::string_view code = codes::server_unexpected;
  if (http_status == 401) {
    code = codes::auth_unauthenticated;
  } else if (http_status == 429) {
    code = codes::rate_limited;
  } else if (http_status >= 502 && http_status <= 504) {
    code = codes::network_server_unavailable;
  } else if (http_status >= 500 && http_status <= 599) {
    code = codes::server_error;
  }
  return CoreError::api(std::string(code), std::nullopt, http_status);
}

bool api_error_is_session_end(const CoreError& error) {
  const auto* api = error.get_if<CoreError::Api>();
  // A 401 whose body could not be read also passes, since the fallback above gives it
  // `auth_unauthenticated`; a 401 with another code does not.
  return api != nullptr && api->status == 401 &&
         (api->code == codes::auth_session_revoked || api->code == codes::auth_unauthenticated);
}

}  // namespace zelto::core
