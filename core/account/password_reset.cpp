/*
 * Builds the JSON body for each of the two steps and posts it without a token, answering just
 * success or the error. The address goes through login_normalise in both, so the second step names
 * the same address as the first even if it was typed with other capitals.
 */
#include "core/account/password_reset.hpp"

#include <utility>

#include "core/account/unsigned_request.hpp"
#include "core/api/api_send.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/sign_in.hpp"

namespace zelto::core {

namespace {}  // namespace

boost::asio::awaitable<CoreResult<void>> password_forgot(AccountSession& session,
                                                         std::string_view email, Locale locale) {
  json::Writer w;
  w.begin_object();
  w.field("email", login_normalise(email));
  w.field("locale", locale);
  w.end_object();
  co_return co_await api_send_empty(unsigned_post(session, "v1/auth/password/forgot", w.take()));
}

boost::asio::awaitable<CoreResult<void>> password_reset(AccountSession& session,
                                                        std::string_view email,
                                                        std::string_view code,
                                                        base::SecretString new_password) {
  // The request wipes the body it was given.
  json::Writer w;
  w.begin_object();
  w.field("email", login_normalise(email));
  // A code copied as "12 34 56" goes out as "123456".
  w.field("code", code_normalise(code));
  // Not normalised like the fields above, since spaces and capitals are part of a password.
  w.field("new_password", new_password.view());
  w.end_object();
  co_return co_await api_send_empty(unsigned_post(session, "v1/auth/password/reset", w.take()));
}

}  // namespace zelto::core
