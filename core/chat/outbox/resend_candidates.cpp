/*
 * Picks the outbox entries to send again, in one read-only walk that starts nothing; the caller
 * acts on the list.
 */
#include "core/chat/outbox/resend_candidates.hpp"

#include <variant>

namespace zelto::chat {

std::vector<ResendCandidate> chat_resend_candidates(const ChatState& state,
                                                    const RunningUploads& running) {
  std::vector<ResendCandidate> candidates;
  for (const OutboxEntry& entry : state.outbox.entries()) {
    if (std::holds_alternative<OutboxUploading>(entry.state) ||
        std::holds_alternative<OutboxFailed>(entry.state)) {
      continue;
    }
    if (running.contains(entry.client_msg_id)) continue;
    // Stays false for an entry in the sending state, whatever its uploads look like; only a
    // waiting one is asked about them.
    bool restart = false;
    if (std::holds_alternative<OutboxWaiting>(entry.state)) {
      restart = state.outbox.uploads_unfinished(entry.client_msg_id);
    }
    candidates.push_back(
        {restart, entry.client_msg_id, entry.conversation_id, entry.attachment.has_value()});
  }
  return candidates;
}

}  // namespace zelto::chat
