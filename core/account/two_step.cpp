/*
 * Carries out set-up, enabling and disabling through the session's authorised call. Set-up reads a
 * secret and an otpauth URL, draws the URL as a QR image and hands on just the secret and the
 * image. Enabling and disabling clean the typed code before sending it and, once the server has
 * accepted, wait for the person's record to be read again before they return.
 */
#include "core/account/two_step.hpp"

#include <utility>

#include "core/account/account_failure.hpp"
#include "core/account/totp_code.hpp"
#include "core/json/json_record.hpp"
#include "core/qr/qr_svg.hpp"
#include "core/session/authorized_call.hpp"
#include "core/session/session_restore.hpp"

namespace zelto::core {

namespace {

struct TotpSetupResponse {
  base::SecretString secret;
  base::SecretString otpauth_url;
};

json::Status read_json(json::Reader& reader, TotpSetupResponse& response) {
  return json::read_record(reader, json::required("secret", response.secret),
                           json::required("otpauth_url", response.otpauth_url));
}

struct RecoveryCodes {
  std::vector<base::SecretString> recovery_codes;
};

json::Status read_json(json::Reader& reader, RecoveryCodes& codes) {
  return json::read_record(reader, json::required("recovery_codes", codes.recovery_codes));
}

}  // namespace

void write_json(json::Writer& writer, const TotpSetup& setup) {
  writer.begin_object();
  writer.field("secret", setup.secret.view());
  writer.field("qr_data_uri", setup.qr_data_uri);
  writer.end_object();
}

boost::asio::awaitable<CoreResult<TotpSetup>> totp_setup(AccountSession& session) {
  auto answer =
      co_await chat_authorized_call<TotpSetupResponse>(session, "POST", "v1/auth/totp/setup");
  if (!answer) co_return account_failure<TotpSetup>(std::move(answer).error());
  // A QR image that cannot be drawn fails the whole set-up, even though the server has already
  // answered with a secret.
  auto image = qr_svg_data_uri(answer->otpauth_url.view());
  if (!image) co_return account_failure<TotpSetup>(std::move(image).error());
  co_return TotpSetup{std::move(answer->secret), std::move(image).value()};
}

// The awaitable starts only when it is awaited and `code` is a view, so the text behind it must
// still be there at that moment.
boost::asio::awaitable<CoreResult<std::vector<base::SecretString>>> totp_enable(
    AccountSession& session, std::string_view code) {
  json::Writer w;
  w.begin_object();
  w.field("code", totp_code_normalise(code));
  w.end_object();
  auto answer = co_await chat_authorized_call<RecoveryCodes>(session, "POST", "v1/auth/totp/enable",
                                                             w.take());
  if (!answer)
    co_return account_failure<std::vector<base::SecretString>>(std::move(answer).error());
  // By now the server has accepted the code and issued the recovery codes. Returning an error from
  // the refresh would lose them for the caller.
  auto refreshed = co_await session_refresh_me(session);
  (void)refreshed;
  co_return std::move(answer->recovery_codes);
}

boost::asio::awaitable<CoreResult<void>> totp_disable(AccountSession& session,
                                                      base::SecretString password,
                                                      std::string_view code) {
  // Keys in sorted order; the request wipes the body it was given.
  json::Writer w;
  w.begin_object();
  w.field("code", totp_code_normalise(code));
  w.field("password", password.view());
  w.end_object();
  auto answer = co_await chat_authorized_call<void>(session, "DELETE", "v1/auth/totp", w.take());
  // The error goes back as it came, without the account_failure step that set-up and enabling use.
  if (!answer) co_return answer;
  auto refreshed = co_await session_refresh_me(session);
  (void)refreshed;
  co_return CoreResult<void>{};
}

}  // namespace zelto::core
