#pragma once
// What the chat state keeps of the chats' histories: the loaded timelines, which of them are
// stale, pinned lists, the positions applied, which chat each attachment belongs to and the open
// chat.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/chat/client/uuid_map.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

// The loaded history of one chat, ordered by `seq`.
struct Timeline {
  std::map<std::int64_t, core::Message> messages;
  std::int64_t newest_seq = 0;
  bool has_more_before = false;
  bool has_more_after = false;
};

struct TimelinesState {
  UuidMap<Timeline> timelines;
  UuidSet stale_timelines;
  UuidMap<std::vector<core::Message>> pins;  // newest pin first
  UuidMap<std::int64_t> cleared_applied;
  UuidMap<std::int64_t> live_max_seq;
  UuidMap<Uuid> attachment_chats;  // attachment id -> conversation id
  std::optional<Uuid> open_chat;

  // Drops the chat's timeline, stale mark, pins and attachments, and closes it when open. The
  // positions applied stay.
  void forget(const Uuid& conversation_id);
};

}  // namespace zelto::chat
