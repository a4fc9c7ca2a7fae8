/*
 * Records how far a user has read a chat, in one hold of the lock. The member entry in the loaded
 * details moves for whichever user it is, while the row and its unread count move only for the
 * signed-in user.
 */
#include "core/chat/apply/read_apply.hpp"

#include <algorithm>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {
namespace {

// Loaded messages after `seq` that others sent and that are not deleted.
std::int64_t unread_after(const Timeline& timeline, std::int64_t seq, const Uuid& me) {
  std::int64_t count = 0;
  // upper_bound starts strictly past seq: with 5, 6 and 7 loaded and seq 5, counting begins at 6.
  for (auto it = timeline.messages.upper_bound(seq); it != timeline.messages.end(); ++it) {
    const core::Message& message = it->second;
    if (message.sender_id != me && !message.deleted_at) ++count;
  }
  return count;
}

}  // namespace

void chat_apply_read(CoreClient& client, const Uuid& conversation_id, const Uuid& user_id,
                     std::int64_t seq) {
  client.chat().with([&](ChatState& state) {
    if (auto details = state.list.details.find(conversation_id);
        details != state.list.details.end()) {
      auto& members = details->second.members;
      auto member = std::find_if(members.begin(), members.end(),
                                 [&](const core::Member& m) { return m.user.id == user_id; });
      // A late, lower mark never moves a member back: 12 stays 12 after a mark at 9.
      if (member != members.end()) member->last_read_seq = std::max(member->last_read_seq, seq);
    }

    if (state.me_id && *state.me_id == user_id) {
      auto row = state.list.conversations.find(conversation_id);
      if (row != state.list.conversations.end() && row->second.last_read_seq < seq) {
        core::ConversationSummary& summary = row->second;
        summary.last_read_seq = seq;
        // At or past the chat's last position nothing is left unread. Below it the loaded messages
        // are counted, and without a loaded timeline the old count stays.
        if (seq >= summary.last_seq) {
          summary.unread_count = 0;
        } else if (const Timeline* timeline = state.timelines.find(conversation_id)) {
          summary.unread_count = unread_after(*timeline, seq, user_id);
        }
        chat_emit_client_event(client, events::Conversation{summary});
      }
    }

    // Sent even when no position moved, and after the conversation event if there was one.
    chat_emit_client_event(client, events::Read{conversation_id, user_id, seq});
  });
}

}  // namespace zelto::chat
