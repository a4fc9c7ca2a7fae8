/*
 * Forwards each call of the history port to the free coroutine that does the work and keeps no
 * state of its own. The cleared, hidden and wipe calls finish only when that work has finished.
 * The changes feed is instead spawned as a separate task, so its caller goes on at once and learns
 * neither its end nor its outcome.
 */
#include "core/chat/deletion/deletion_history.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/deletion/changes_task.hpp"
#include "core/chat/deletion/cleared_apply.hpp"
#include "core/chat/deletion/group_delete.hpp"
#include "core/chat/deletion/hidden_apply.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

asio::awaitable<void> DeletionHistory::apply_cleared(CoreClient& client, Uuid conversation_id,
                                                     std::int64_t cleared_seq) {
  auto clearing = chat_apply_cleared(client, conversation_id, cleared_seq);
  co_await std::move(clearing);
}

asio::awaitable<void> DeletionHistory::apply_hidden(CoreClient& client, Uuid conversation_id,
                                                    std::vector<Uuid> message_ids) {
  auto hiding = chat_apply_hidden(client, conversation_id, std::move(message_ids));
  co_await std::move(hiding);
}

asio::awaitable<void> DeletionHistory::delete_local_history(CoreClient& client,
                                                            Uuid conversation_id) {
  auto wiping = chat_delete_local_history(client, conversation_id);
  co_await std::move(wiping);
}

void DeletionHistory::start_changes(std::shared_ptr<CoreClient> client,
                                    std::vector<RevisionChange> changed) {
  // Taken before the spawn below, because that call moves `client` away and the order in which
  // arguments are evaluated is not fixed.
  const asio::any_io_executor executor = client->session().executor();
  // `detached` discards whatever the task ends with, an exception included.
  asio::co_spawn(executor, chat_changes_task(std::move(client), std::move(changed)),
                 asio::detached);
}

}  // namespace zelto::chat
