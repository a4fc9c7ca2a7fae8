#pragma once
// The spaces the server lists for the user, kept in the chat state in their fixed order and
// given to the page only through the `spaces` event.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"

namespace zelto::chat {

class CoreClient;

// GET v1/spaces through the authorised call; the sorted list replaces the kept one and `spaces`
// is emitted after the core lock is released, also when nothing changed. On failure nothing is
// stored or emitted.
boost::asio::awaitable<core::CoreResult<void>> spaces_fetch_list(CoreClient& client);

}  // namespace zelto::chat
