/*
 * Answers for the lists without loading them: the fetches return success while storing and
 * emitting nothing, so the result alone does not tell a caller that a list was filled.
 */
#include "core/chat/client/lists_port.hpp"

#include <utility>

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<void>> NoLists::fetch_my_stickers(CoreClient&) {
  co_return core::CoreResult<void>{};
}
boost::asio::awaitable<core::CoreResult<void>> NoLists::refresh_contacts(CoreClient&) {
  co_return core::CoreResult<void>{};
}
boost::asio::awaitable<core::CoreResult<void>> NoLists::refresh_blocks(CoreClient&) {
  co_return core::CoreResult<void>{};
}
boost::asio::awaitable<core::Conversation> NoLists::load_large_members(
    CoreClient&, core::Conversation conversation) {
  // A large chat that came without members goes back still without them.
  co_return std::move(conversation);
}
boost::asio::awaitable<void> NoLists::reload_scheduled(CoreClient&, core::ScheduledMessage) {
  co_return;
}

}  // namespace zelto::chat
