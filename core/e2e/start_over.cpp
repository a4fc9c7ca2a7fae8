/*
 * Has the key service reset the account first and touches local state only after that succeeded.
 * The sync flags are then cleared and the sign-out runs, its result being the answer.
 */
#include "core/e2e/start_over.hpp"

#include <utility>

#include "core/api/api_send.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/session_end.hpp"

namespace zelto::e2e {

namespace {

// POST v1/e2e/reset {password}; the answer's body is not read.
boost::asio::awaitable<core::CoreResult<void>> api_e2e_reset(const core::ApiClient& api,
                                                             base::SecretString token,
                                                             base::SecretString password) {
  core::json::Writer body;
  body.begin_object();
  body.field("password", password.view());
  body.end_object();
  auto request = e2e_request(api, "POST", "v1/e2e/reset", token.view());
  request.json_body(body.take());
  co_return co_await core::api_send_empty(std::move(request));
}

}  // namespace

boost::asio::awaitable<core::CoreResult<core::AuthState>> e2e_start_over(
    chat::CoreClient& client, EnginePort& e2e, base::SecretString password) {
  core::AccountSession& session = client.session();
  // The closure keeps its own password and hands out a clone per call, so it can be called again
  // with another token.
  auto start = [&session, password = std::move(password)](const base::SecretString& token) {
    return api_e2e_reset(session.api(), token.clone(), password.clone());
  };
  auto resetting = e2e_authorised(session, std::move(start));
  // A refused reset must return here: going on would sign out a device whose account was not
  // reset.
  if (auto reset = co_await std::move(resetting); !reset) {
    co_return core::fail(std::move(reset).error());
  }
  // The account key this device may have held is gone with the reset.
  e2e.sync_state().account_key_changed();
  // If this fails the reset still stands, so the caller sees an error although the server side is
  // done.
  auto signing_out = core::session_sign_out(session, true);
  co_return co_await std::move(signing_out);
}

}  // namespace zelto::e2e
