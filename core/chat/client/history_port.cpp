/*
 * Does nothing for the deletion calls: the coroutines finish without awaiting anything, and
 * `start_changes` ignores the listed chats, so no fetch begins.
 */
#include "core/chat/client/history_port.hpp"

namespace zelto::chat {

boost::asio::awaitable<void> NoHistory::apply_cleared(CoreClient&, Uuid, std::int64_t) {
  co_return;
}
boost::asio::awaitable<void> NoHistory::apply_hidden(CoreClient&, Uuid, std::vector<Uuid>) {
  co_return;
}
boost::asio::awaitable<void> NoHistory::delete_local_history(CoreClient&, Uuid) { co_return; }
void NoHistory::start_changes(std::shared_ptr<CoreClient>, std::vector<RevisionChange>) {}

}  // namespace zelto::chat
