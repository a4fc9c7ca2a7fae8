/*
 * Fetches one user by id, passing on the authorised call's result as it is, error included; the
 * other function writes a user as JSON for the page.
 */
#include "core/chat/people/users_get.hpp"

#include <utility>

#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<core::CoreResult<core::User>> users_get(CoreClient& client, Uuid user_id) {
  const std::string path = "v1/users/" + user_id.to_string();
  co_return co_await core::chat_authorized_call<core::User>(client.session(), "GET", path);
}

std::string users_get_answer_json(const core::User& user) {
  core::json::Writer writer;
  core::write_json(writer, user);
  return writer.take();
}

}  // namespace zelto::chat
