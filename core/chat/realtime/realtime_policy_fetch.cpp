/*
 * Reads the policy in one request and turns each failure it checks for into an empty result after
 * deciding whether to log it. The session hears of the request's outcome before the body is
 * decoded, so an undecodable answer still counts as contact with the server.
 */
#include "core/chat/realtime/realtime_policy_fetch.hpp"

#include <string_view>

#include "core/api/api_send.hpp"
#include "core/base/log.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace {

void log_failure(std::string_view code) {
  core::log::info("realtime", "could not read the client policy", {{"code", code}});
}

// A 404 says the server has no policy: nothing to read and nothing to report.
void log_unless_not_found(const core::CoreError& error) {
  // Errors that are not an API answer give null here and are logged like any status other than
  // 404.
  const auto* api = error.get_if<core::CoreError::Api>();
  if (api && api->status == 404) return;
  log_failure(core::err_code(error));
}

}  // namespace

boost::asio::awaitable<std::optional<core::ClientPolicy>> realtime_fetch_policy(
    CoreClient& client) {
  core::AccountSession& session = client.session();
  auto token = co_await core::session_token(session);
  if (!token) {
    // Without a token no request is sent; the log shows this case as a wrong-state error.
    log_failure(core::err_code(core::CoreError::wrong_state()));
    co_return std::nullopt;
  }
  auto request =
      core::detail::authorized_request(session, "GET", "v1/client/policy", *token, std::nullopt);
  // Bound first: g++ 12 destroys temporaries of a co_await expression twice.
  auto sending = core::api_send(std::move(request));
  auto response = co_await std::move(sending);
  // Runs for success too, with null standing for no error, and must come before the early return
  // below so that a session-ending answer takes effect.
  co_await core::detail::authorized_outcome(session, *token,
                                            response ? nullptr : &response.error());
  if (!response) {
    log_unless_not_found(response.error());
    co_return std::nullopt;
  }
  auto policy = core::json::read_document<core::ClientPolicy>(response->body);
  if (!policy) {
    log_failure(core::err_code(core::detail::api_decode_failure(policy.error())));
    co_return std::nullopt;
  }
  co_return std::move(policy).value();
}

}  // namespace zelto::chat
