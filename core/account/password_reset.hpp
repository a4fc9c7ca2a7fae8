#pragma once
// A way back in for a person who forgot the password: the server mails a reset code, and the
// code sets a new password. Neither request carries a bearer token or touches the session.

#include <boost/asio/awaitable.hpp>
#include <string_view>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/records/me.hpp"
#include "core/session/account_session.hpp"

namespace zelto::core {

// The address is trimmed and lower-cased.
boost::asio::awaitable<CoreResult<void>> password_forgot(AccountSession& session,
                                                         std::string_view email, Locale locale);

// The code loses every white space character; the new password is sent exactly as typed.
boost::asio::awaitable<CoreResult<void>> password_reset(AccountSession& session,
                                                        std::string_view email,
                                                        std::string_view code,
                                                        base::SecretString new_password);

}  // namespace zelto::core
