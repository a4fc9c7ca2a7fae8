#pragma once
// Making sure the details of the chats a page needs are loaded: those missing are fetched one by
// one and reach the page as `details` events.

#include <cstddef>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// At most this many chats are fetched for one call; the page asks again for the rest.
inline constexpr std::size_t details_load_limit = 20;

// Fetches, in list order, the first 20 distinct chats without details. The first failure ends
// the work with its error; chats fetched before it keep their details.
boost::asio::awaitable<core::CoreResult<void>> chat_load_details(
    CoreClient& client, std::vector<core::Uuid> conversation_ids);

}  // namespace zelto::chat
