#pragma once
// What the chat state keeps of the chat list: the rows, the details fetched, scheduled messages,
// draft generations, folders and spaces.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/chat/client/folder_list.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/records/conversation.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/space.hpp"

namespace zelto::chat {

// The rows a start restored from the head of the local copy, as they came, until the whole copy
// takes their place; a row that differs from its entry here was changed since, and stays.
struct RestoredHead {
  std::vector<core::ConversationSummary> rows;
  bool reading = false;  // the whole copy is being read
};

struct ListState {
  UuidMap<core::ConversationSummary> conversations;
  UuidMap<core::Conversation> details;
  UuidMap<std::vector<core::ScheduledMessage>> scheduled;
  UuidMap<std::uint64_t> draft_generations;
  std::optional<FolderList> folders;
  std::optional<std::vector<core::Space>> spaces;
  std::optional<RestoredHead> restored_head;  // none once the whole list is in

  // Drops the chat's row, details, scheduled list and draft generation.
  void forget(const Uuid& conversation_id);
};

}  // namespace zelto::chat
