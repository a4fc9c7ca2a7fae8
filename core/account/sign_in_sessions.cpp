/*
 * Lists the account's sessions and revokes one by its id, leaving the token, the lock and
 * authorisation errors to chat_authorized_call.
 */
#include "core/account/sign_in_sessions.hpp"

#include <string>
#include <utility>

#include "core/account/account_failure.hpp"
#include "core/records/pages.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::core {

boost::asio::awaitable<CoreResult<std::vector<Session>>> security_sessions(
    AccountSession& session) {
  auto answer = co_await chat_authorized_call<Items<Session>>(session, "GET", "v1/auth/sessions");
  if (!answer) co_return account_failure<std::vector<Session>>(std::move(answer).error());
  co_return std::move(answer->items);
}

boost::asio::awaitable<CoreResult<void>> security_revoke(AccountSession& session,
                                                         const Uuid& session_id) {
  // Kept in a local, so the text stays in this coroutine's frame until the call has finished.
  const std::string path = "v1/auth/sessions/" + session_id.to_string();
  co_return co_await chat_authorized_call<void>(session, "DELETE", path);
}

}  // namespace zelto::core
