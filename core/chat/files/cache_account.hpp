#pragma once
// Which account's folder of the file cache the chat's files go to.

#include <optional>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// The account the chat state belongs to, else the signed-in person; none when nobody is signed
// in.
boost::asio::awaitable<std::optional<Uuid>> files_cache_account(CoreClient& client);

}  // namespace zelto::chat
