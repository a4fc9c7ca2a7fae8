#pragma once
// Taking messages out of what the client shows of one chat, under the core lock: the loaded
// timeline, the pinned list, the open thread and the row's last message. Hiding tests each
// message by id, clearing by position; both gather the attachments of what they took out, for
// the files kept on this computer.

#include <cstdint>
#include <functional>
#include <optional>

#include "core/chat/client/chat_state.hpp"

namespace zelto::chat {

struct RemovedMessages {
  UuidSet attachments;
  // The row after its last message was replaced, when it was.
  std::optional<core::ConversationSummary> changed_row;
};

// Whether the open thread's replies are looked at: hiding takes replies out, clearing only
// closes a thread whose root goes.
enum class ThreadReplies : bool { kept, tested };

// Removes what `goes` marks from the chat's timeline and pins and, when asked, from the open
// thread's replies (of any chat); closes the open thread when its root goes. When the row's last
// message goes, it becomes the newest remaining message that is not deleted (or none), whose
// `created_at` becomes `last_message_at` when there is one.
RemovedMessages remove_loaded_messages(ChatState& state, const Uuid& conversation_id,
                                       const std::function<bool(const core::Message&)>& goes,
                                       ThreadReplies replies);

}  // namespace zelto::chat
