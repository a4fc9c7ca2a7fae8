#pragma once
// Turning two-step sign-in on and off. The server makes the secret, checks the codes and
// issues the recovery codes; nothing of it is kept or logged here.

#include <boost/asio/awaitable.hpp>
#include <string_view>
#include <vector>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

// What the set-up dialog shows: the secret to type and the QR image of its otpauth URL.
struct TotpSetup {
  base::SecretString secret;
  std::string qr_data_uri;
};

// {"secret","qr_data_uri"}.
void write_json(json::Writer& writer, const TotpSetup& setup);

// POST v1/auth/totp/setup.
boost::asio::awaitable<CoreResult<TotpSetup>> totp_setup(AccountSession& session);

// POST v1/auth/totp/enable with the normalised code; answers the recovery codes in the
// server's order, after the person's record was read again (its failure is ignored).
boost::asio::awaitable<CoreResult<std::vector<base::SecretString>>> totp_enable(
    AccountSession& session, std::string_view code);

// DELETE v1/auth/totp with the normalised code and the password as typed; then the record is
// read again (its failure is ignored).
boost::asio::awaitable<CoreResult<void>> totp_disable(AccountSession& session,
                                                      base::SecretString password,
                                                      std::string_view code);

}  // namespace zelto::core
