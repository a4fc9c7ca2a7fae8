/*
 * Turns each change of the person's record into one request whose answer is the whole new record.
 * The entry points prepare a body, and send_me_change sends it, handles errors and puts the
 * answered record in the auth state. It takes the caller's guard rather than locking, so the lock
 * covers everything from the token check to the replacement.
 */
#include "core/account/profile_update.hpp"

#include <string>
#include <utility>

#include "core/account/account_failure.hpp"
#include "core/api/api_send.hpp"
#include "core/base/text_trim.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/auth_state_replace_me.hpp"
#include "core/session/session_end.hpp"
#include "core/session/sign_in.hpp"

namespace zelto::core {

namespace {

// The request goes out with the token while the caller's lock stays held; the answered record
// replaces the one in the auth state.
boost::asio::awaitable<CoreResult<AuthState>> send_me_change(SessionGuard& guard,
                                                             std::string_view method,
                                                             std::string_view path,
                                                             std::optional<std::string> body) {
  // Checked under the lock, so a session that ended while the caller waited for it sends nothing.
  if (!guard->token) co_return account_failure<AuthState>(CoreError::wrong_state());
  const base::SecretString token = guard->token->clone();
  auto request = api_request_build(guard.session().api(), method, path, token);
  if (body) request.json_body(std::move(*body));
  auto me = co_await api_send_json<Me>(std::move(request));
  if (!me) {
    // Nothing was applied ahead of the answer, so a refused change needs no rollback: the record
    // in the auth state is still the previous one.
    co_return account_failure<AuthState>(session_end_on_auth_error(guard, std::move(me).error()));
  }
  co_return auth_state_replace_me(guard.state(), std::move(me).value());
}

}  // namespace

boost::asio::awaitable<CoreResult<AuthState>> profile_update(AccountSession& session,
                                                             ProfileChange change) {
  auto guard = co_await session_lock(session);
  std::string body = json::to_json(change);
  co_return co_await send_me_change(guard, "PATCH", "v1/me", std::move(body));
}

boost::asio::awaitable<CoreResult<AuthState>> set_display_name(AccountSession& session,
                                                               std::string_view name) {
  ProfileChange change;
  // Copied before the request is awaited, so the viewed text need not outlive the start of this
  // coroutine. The lock is left to profile_update, which takes it itself.
  change.display_name = std::string(trim_white_space(name));
  co_return co_await profile_update(session, std::move(change));
}

boost::asio::awaitable<CoreResult<AuthState>> set_phone(AccountSession& session,
                                                        std::string_view phone) {
  ProfileChange change;
  change.phone = std::string(trim_white_space(phone));
  co_return co_await profile_update(session, std::move(change));
}

boost::asio::awaitable<CoreResult<AuthState>> set_status(AccountSession& session,
                                                         std::optional<CustomStatus> status) {
  auto guard = co_await session_lock(session);
  // Without a status there is no body: nullopt keeps send_me_change from setting one, while an
  // empty string would still be set as a JSON body. The answer to the removal is read as a full
  // record too.
  if (!status) co_return co_await send_me_change(guard, "DELETE", "v1/me/status", std::nullopt);
  std::string body = json::to_json(*status);
  co_return co_await send_me_change(guard, "PUT", "v1/me/status", std::move(body));
}

boost::asio::awaitable<CoreResult<AuthState>> change_username(AccountSession& session,
                                                              std::string_view username) {
  auto guard = co_await session_lock(session);
  json::Writer w;
  w.begin_object();
  // The view is read after the wait for the lock, so the caller keeps the text alive until then.
  w.field("username", login_normalise(username));
  w.end_object();
  co_return co_await send_me_change(guard, "PUT", "v1/me/username", w.take());
}

}  // namespace zelto::core
