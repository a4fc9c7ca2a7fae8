#pragma once
// One person's public record, fetched for the page (e.g. a sender it has not met yet). Nothing
// is kept: every call asks the server again.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/records/user.hpp"

namespace zelto::chat {

// GET v1/users/{id} through the authorised call. Holds no lock and emits nothing.
boost::asio::awaitable<core::CoreResult<core::User>> users_get(CoreClient& client, Uuid user_id);

// The page's answer: the user in its page form.
std::string users_get_answer_json(const core::User& user);

}  // namespace zelto::chat
