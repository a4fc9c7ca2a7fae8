#pragma once
// Changing the signed-in person's password: asked for in the settings with the current
// password, or forced by the server after a sign-in, when the password just used to sign in
// stands in for the current one.

#include <boost/asio/awaitable.hpp>
#include <optional>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

// Holds the session lock across POST v1/auth/password and the GET v1/me that follows an
// accepted change. Without `current` the kept sign-in password is sent; without either, or
// without a token: "client.wrong_state", nothing sent. An accepted change drops the kept
// password; when the record then cannot be read, the forced change asks for the current
// password from then on.
boost::asio::awaitable<CoreResult<AuthState>> auth_change_password(
    AccountSession& session, std::optional<base::SecretString> current,
    base::SecretString new_password);

}  // namespace zelto::core
