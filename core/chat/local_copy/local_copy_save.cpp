#include "core/chat/local_copy/local_copy_save.hpp"

#include <optional>
#include <utility>

#include "core/chat/local_copy/local_copy_build.hpp"

namespace zelto::chat {

boost::asio::awaitable<void> chat_save_local_copy(CoreClient& client,
                                                  std::shared_ptr<core::LocalCopyWriteGate> gate) {
  // While only a head of the copy is in, writing would lose the rows still to come.
  const bool has_rows = client.chat().with([](const ChatState& state) {
    return !state.list.conversations.empty() && !state.list.restored_head;
  });
  if (!has_rows) co_return;
  std::optional<core::Snapshot> copy = co_await chat_snapshot_build(client);
  if (!copy) co_return;
  auto writing =
      core::session_write_local_copy(client.session(), std::move(*copy), std::move(gate));
  co_await std::move(writing);
}

}  // namespace zelto::chat
