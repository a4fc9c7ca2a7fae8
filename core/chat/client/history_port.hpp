#pragma once
// What the chat code hands on to the deletion features (`DeletionHistory` in core/chat/deletion/),
// which sit in a chat library above the code that calls them: cleared and hidden history,
// deleting a chat's local history, and the catch-up of chats whose revision moved.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/uuid.hpp"

namespace zelto::chat {

using core::Uuid;
class CoreClient;

// A chat whose revision moved on the server, with the revision the client held before.
struct RevisionChange {
  Uuid conversation_id;
  std::int64_t previous_rev = 0;
  friend bool operator==(const RevisionChange&, const RevisionChange&) = default;
};

class HistoryPort {
 public:
  virtual ~HistoryPort() = default;

  // Applies a chat's cleared position (a position already applied changes nothing).
  virtual boost::asio::awaitable<void> apply_cleared(CoreClient& client, Uuid conversation_id,
                                                     std::int64_t cleared_seq) = 0;
  virtual boost::asio::awaitable<void> apply_hidden(CoreClient& client, Uuid conversation_id,
                                                    std::vector<Uuid> message_ids) = 0;
  virtual boost::asio::awaitable<void> delete_local_history(CoreClient& client,
                                                            Uuid conversation_id) = 0;
  // Starts, without waiting, the fetch of the listed chats' changes since their revisions.
  virtual void start_changes(std::shared_ptr<CoreClient> client,
                             std::vector<RevisionChange> changed) = 0;
};

}  // namespace zelto::chat
