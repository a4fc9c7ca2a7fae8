#pragma once
// The deletion features as the chat code reaches them: cleared and hidden history, the wipe of a
// deleted chat's local history and the changes feed after a list refresh.

#include "core/chat/client/history_port.hpp"

namespace zelto::chat {

class DeletionHistory final : public HistoryPort {
 public:
  boost::asio::awaitable<void> apply_cleared(CoreClient& client, Uuid conversation_id,
                                             std::int64_t cleared_seq) override;
  boost::asio::awaitable<void> apply_hidden(CoreClient& client, Uuid conversation_id,
                                            std::vector<Uuid> message_ids) override;
  boost::asio::awaitable<void> delete_local_history(CoreClient& client,
                                                    Uuid conversation_id) override;
  // Runs `chat_changes_task` on the session's executor, not waited for.
  void start_changes(std::shared_ptr<CoreClient> client,
                     std::vector<RevisionChange> changed) override;
};

}  // namespace zelto::chat
