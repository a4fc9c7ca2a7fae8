#pragma once
// The client policy as the server holds it at the start of every connection.

#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/records/client_policy.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/client/policy as an authorised call (a session-ending 401 ends the session; any answer
// of the server stamps the last contact). None when the server has no policy (404, silently)
// or the request failed (logged with its code); the caller goes on either way.
boost::asio::awaitable<std::optional<core::ClientPolicy>> realtime_fetch_policy(CoreClient& client);

}  // namespace zelto::chat
