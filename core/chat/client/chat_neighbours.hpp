#pragma once
// The work that the list refresh, the details fetch and the forgetting of a chat hand on to other
// parts of the chat code (history clearing, revision catch-up, large member lists, uploads, the
// in-memory file caches). Each is a hook so those parts can be plugged in where the core client
// is built and replaced in tests; an empty hook does nothing.
//
// The operations hold their copy of the hooks until they end and await a hook's coroutine at
// once, so a coroutine lambda may capture what it needs.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/chat/client/chat_state.hpp"
#include "core/records/conversation.hpp"

namespace zelto::chat {

class CoreClient;

// A chat whose revision moved on the server, with the revision the client held before.
struct RevisionChange {
  Uuid conversation_id;
  std::int64_t previous_rev = 0;
  friend bool operator==(const RevisionChange&, const RevisionChange&) = default;
};

struct ChatNeighbours {
  // Applies a chat's cleared position (a position already applied changes nothing).
  std::function<boost::asio::awaitable<void>(CoreClient&, Uuid conversation_id,
                                             std::int64_t cleared_seq)>
      apply_cleared;
  // Starts, without waiting, the fetch of the listed chats' changes since their revisions.
  std::function<void(std::shared_ptr<CoreClient>, std::vector<RevisionChange>)> start_changes;
  // Fills the members of a large chat that came without them; otherwise returns it unchanged.
  std::function<boost::asio::awaitable<core::Conversation>(CoreClient&, core::Conversation)>
      load_large_members;
  // Stops the uploads of one outgoing message. Called under the core lock: must not block.
  std::function<void(ChatState&, const Uuid& client_msg_id)> cancel_uploads;
  // Drops these attachments' bytes from the in-memory file caches.
  std::function<void(const UuidSet& attachment_ids)> drop_file_bytes;
};

}  // namespace zelto::chat
