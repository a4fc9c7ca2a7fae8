#pragma once
// Creating an account from the page: the server's sign-up policy, the e-mail address and its
// mailed code, the waiting list, and the completion that signs the new account in. None of
// these requests carries a bearer token.

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/secret.hpp"
#include "core/account/signup_token_slot.hpp"
#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/login_records.hpp"
#include "core/records/me.hpp"
#include "core/session/account_session.hpp"
#include "core/session/auth_state.hpp"

namespace zelto::core {

struct SignupConfig {
  SignupMode mode = SignupMode::closed;
  bool waitlist = false;
  std::optional<std::string> open_until;  // as the server writes it

  friend bool operator==(const SignupConfig&, const SignupConfig&) = default;
};

json::Status read_json(json::Reader& reader, SignupConfig& config);
// {"mode","waitlist","open_until"}, open_until null when absent.
void write_json(json::Writer& writer, const SignupConfig& config);

boost::asio::awaitable<CoreResult<SignupConfig>> signup_config(AccountSession& session);

// The address is trimmed (case kept); an invitation code empty after trimming is left out.
boost::asio::awaitable<CoreResult<void>> signup_email(AccountSession& session,
                                                      std::string_view email,
                                                      std::optional<std::string_view> invite_code,
                                                      Locale locale);

// The code loses every white space character. On success the answered token replaces the one
// in `pending`; on failure `pending` is left as it was.
boost::asio::awaitable<CoreResult<void>> signup_verify(AccountSession& session,
                                                       SignupTokenSlot& pending,
                                                       std::string_view email,
                                                       std::string_view code);

boost::asio::awaitable<CoreResult<void>> signup_waitlist(AccountSession& session,
                                                         std::string_view email);

// Needs a token in `pending` and nobody signed in ("client.wrong_state" otherwise, nothing
// sent). Holds the session lock across the request; the answer signs in like a password
// sign-in. The token is cleared on success and on "signup.token_invalid", kept otherwise.
boost::asio::awaitable<CoreResult<AuthState>> signup_complete(
    AccountSession& session, SignupTokenSlot& pending, std::string_view username,
    std::string_view display_name, base::SecretString password, Locale locale);

}  // namespace zelto::core
