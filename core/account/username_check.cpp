/*
 * Asks the server for its verdict on one username. The session's token is cloned first, and
 * without one the check ends in wrong_state before a request is built. Reading the reply and
 * writing it for the page share one field table, so both use the same keys.
 */
#include "core/account/username_check.hpp"

#include <utility>

#include "core/account/account_failure.hpp"
#include "core/api/api_send.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/session/sign_in.hpp"

namespace zelto::core {

namespace {

// The order of the entries matters as well as the names: the array form has no keys, so a value is
// known by its position.
template <class R>  // UsernameAvailability, or const UsernameAvailability for writing
auto availability_fields(R& a) {
  return json::fields(
      json::required("username", a.username), json::required("status", a.status),
      json::optional("reason", a.reason), json::required("can_change", a.can_change),
      json::optional("blocked", a.blocked), json::optional("changeable_at", a.changeable_at));
}

}  // namespace

json::Status read_json(json::Reader& reader, UsernameAvailability& availability) {
  // Filled apart from the caller's object, which keeps its old value when the read fails halfway.
  UsernameAvailability a;
  json::Status status = json::read_record_or_array(reader, availability_fields(a));
  if (status) availability = std::move(a);
  return status;
}

void write_json(json::Writer& writer, const UsernameAvailability& availability) {
  json::write_fields(writer, availability_fields(availability));
}

boost::asio::awaitable<CoreResult<UsernameAvailability>> check_username(AccountSession& session,
                                                                        std::string_view username) {
  std::optional<base::SecretString> token;
  {
    // The inner block ends the guard's life, so the lock is not held during the network wait.
    auto guard = co_await session_lock(session);
    if (guard->token) token = guard->token->clone();
  }
  if (!token) co_return account_failure<UsernameAvailability>(CoreError::wrong_state());
  auto request = api_request_build(session.api(), "GET", "v1/me/username/available", *token);
  request.query({{"name", login_normalise(username)}});
  co_return co_await api_send_json<UsernameAvailability>(std::move(request));
}

}  // namespace zelto::core
