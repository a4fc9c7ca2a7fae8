/*
 * Takes the messages a caller's test marks out of the loaded views of one chat and reports what
 * the later steps need: attachment ids and the changed row. The views are emptied before the row
 * is looked at, because the row's new last message is picked from what the timeline still holds.
 */
#include "core/chat/deletion/removed_messages.hpp"

#include <algorithm>

namespace zelto::chat {

namespace {

void gather(UuidSet& attachments, const core::Message& message) {
  for (const core::Attachment& attachment : message.attachments) {
    attachments.insert(attachment.id);
  }
}

// Walks the timeline from its end and skips deleted messages. With A, B (deleted) and C loaded,
// taking C out gives A. A chat with no loaded timeline gives none.
std::optional<core::Message> newest_remaining(const ChatState& state, const Uuid& chat) {
  const Timeline* timeline = state.timelines.find(chat);
  if (timeline == nullptr) return std::nullopt;
  const auto& messages = timeline->messages;
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    if (!it->second.deleted_at) return it->second;
  }
  return std::nullopt;
}

}  // namespace

RemovedMessages remove_loaded_messages(ChatState& state, const Uuid& conversation_id,
                                       const std::function<bool(const core::Message&)>& goes,
                                       ThreadReplies replies) {
  RemovedMessages removed;
  // The test with a side effect: it notes the attachments of each message about to be erased. A
  // message both loaded and pinned is seen twice, but the set keeps its attachments once.
  const auto taken = [&](const core::Message& message) {
    if (!goes(message)) return false;
    gather(removed.attachments, message);
    return true;
  };

  if (Timeline* timeline = state.timelines.find(conversation_id)) {
    std::erase_if(timeline->messages, [&](const auto& entry) { return taken(entry.second); });
  }
  if (const auto pins = state.history.pins.find(conversation_id);
      pins != state.history.pins.end()) {
    std::erase_if(pins->second, taken);
  }
  if (state.threads.open_thread) {
    if (replies == ThreadReplies::tested) {
      std::erase_if(state.threads.open_thread->replies,
                    [&](const auto& entry) { return goes(entry.second); });
    }
    if (goes(state.threads.open_thread->root)) state.threads.open_thread.reset();
  }

  const auto row = state.list.conversations.find(conversation_id);
  if (row == state.list.conversations.end()) return removed;
  core::ConversationSummary& summary = row->second;
  if (summary.last_message && goes(*summary.last_message)) {
    std::optional<core::Message> replacement = newest_remaining(state, conversation_id);
    // With no replacement the old time stays, so the row keeps a time even without a last message.
    if (replacement) summary.last_message_at = replacement->created_at;
    summary.last_message = std::move(replacement);
    removed.changed_row = summary;
  }
  return removed;
}

}  // namespace zelto::chat
