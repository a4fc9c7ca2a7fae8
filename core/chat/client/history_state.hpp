#pragma once
// What the chat state keeps of each chat's history beside its loaded timeline: the pinned
// messages, the positions applied, and which chat each attachment seen in a list belongs to.

#include <cstdint>
#include <vector>

#include "core/chat/client/uuid_map.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

struct HistoryState {
  UuidMap<std::vector<core::Message>> pins;  // newest pin first
  UuidMap<std::int64_t> cleared_applied;
  UuidMap<std::int64_t> live_max_seq;
  UuidMap<Uuid> attachment_chats;  // attachment id -> conversation id

  // Drops the chat's pins, attachments and the positions applied: a chat forgotten here is
  // loaded afresh from the server when it comes back.
  void forget(const Uuid& conversation_id);
};

}  // namespace zelto::chat
