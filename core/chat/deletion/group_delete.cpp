/*
 * Deletes a group on the server and then removes its traces here, in the order request, stored
 * history, chat. The wipe is its own coroutine because a chat's local history can also be wiped
 * without any request.
 */
#include "core/chat/deletion/group_delete.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/chat/deletion/store_apply_deletions.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<void> chat_delete_local_history(CoreClient& client, Uuid conversation_id) {
  // No message can have a position above the largest 64-bit value, so this covers the whole chat
  // without knowing its last position. The attachment set is empty, so the step that drops
  // attachment files has nothing to do.
  auto deleting = store_apply_deletions(
      client, {}, conversation_id, core::ClearedUpTo{std::numeric_limits<std::int64_t>::max()});
  co_await std::move(deleting);
}

asio::awaitable<core::CoreResult<void>> chat_delete_group(CoreClient& client,
                                                          Uuid conversation_id) {
  const std::string path = "v1/conversations/" + conversation_id.to_string();
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  auto deleted = co_await std::move(calling);
  if (!deleted) co_return deleted;
  auto wiping = chat_delete_local_history(client, conversation_id);
  co_await std::move(wiping);
  auto forgetting = chat_forget_conversation(client, conversation_id);
  co_await std::move(forgetting);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
