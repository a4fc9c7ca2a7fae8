#include "core/chat/client/e2e_port.hpp"

namespace zelto::chat {

boost::asio::awaitable<core::CoreResult<void>> E2ePort::encrypt_new_group(CoreClient&, Uuid) {
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<void> NoE2e::sync(CoreClient&) { co_return; }
boost::asio::awaitable<void> NoE2e::top_up_key_packages(CoreClient&) { co_return; }
boost::asio::awaitable<void> NoE2e::put_chats_in_order(CoreClient&) { co_return; }
void NoE2e::members_changed(std::shared_ptr<CoreClient>, Uuid) {}
boost::asio::awaitable<std::optional<Uuid>> NoE2e::this_device(CoreClient&) {
  co_return std::nullopt;
}
std::optional<bool> NoE2e::seq_seen(CoreClient&, const Uuid&, std::int64_t) { return std::nullopt; }
boost::asio::awaitable<void> NoE2e::retry_files(CoreClient&, Uuid) { co_return; }

}  // namespace zelto::chat
