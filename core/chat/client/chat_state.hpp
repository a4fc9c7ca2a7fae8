#pragma once
// Everything the client knows about the signed-in account's chats, behind the core lock. Created
// empty with the core, filled by the account's background work and emptied when that work ends.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/folder_list.hpp"
#include "core/chat/client/my_stickers.hpp"
#include "core/chat/client/outbox.hpp"
#include "core/chat/client/people_lists.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/records/conversation.hpp"
#include "core/records/conversation_summary.hpp"
#include "core/records/draft.hpp"
#include "core/records/message.hpp"
#include "core/records/scheduled_message.hpp"
#include "core/records/space.hpp"
#include "core/records/typing_action.hpp"

namespace zelto::chat {

// The loaded history of one chat, ordered by `seq`.
struct Timeline {
  std::map<std::int64_t, core::Message> messages;
  std::int64_t newest_seq = 0;
  bool has_more_before = false;
  bool has_more_after = false;
};

// The open thread: its root (which names the chat), its loaded replies and where it stands.
struct OpenThread {
  core::Message root;
  std::map<std::int64_t, core::Message> replies;
  std::int64_t read_seq = 0;
  bool has_more_before = false;
  bool has_more_after = false;
  bool following = false;
  std::optional<core::Draft> draft;
};

struct TypingKey {
  Uuid conversation_id;
  core::TypingAction action;
  friend auto operator<=>(const TypingKey&, const TypingKey&) = default;
};

struct ChatState {
  std::optional<Uuid> me_id;
  std::optional<Uuid> realtime_session_id;
  bool online = false;
  std::optional<std::int64_t> edit_window_seconds;

  UuidMap<core::ConversationSummary> conversations;
  UuidMap<core::Conversation> details;
  UuidMap<Timeline> timelines;
  UuidSet stale_timelines;
  UuidMap<std::vector<core::Message>> pins;  // newest pin first
  UuidMap<std::vector<core::ScheduledMessage>> scheduled;
  UuidMap<std::uint64_t> draft_generations;
  Outbox outbox;
  std::map<TypingKey, std::chrono::steady_clock::time_point> typing_sent;
  UuidMap<bool> following;  // thread root id -> following
  UuidMap<std::int64_t> cleared_applied;
  UuidMap<std::int64_t> live_max_seq;
  UuidMap<Uuid> attachment_chats;  // attachment id -> conversation id
  std::optional<Uuid> open_chat;
  std::optional<OpenThread> open_thread;

  std::optional<FolderList> folders;
  std::optional<MyStickers> stickers;
  std::uint64_t stickers_generation = 0;
  std::optional<std::vector<Contact>> contacts;
  std::uint64_t contacts_generation = 0;
  std::optional<std::vector<BlockedPerson>> blocks;
  std::uint64_t blocks_generation = 0;
  std::optional<std::vector<core::Space>> spaces;

  // Whether read receipts are on: as the client policy last set it, or as the local copy kept it.
  bool read_receipts = true;

  // Drops one chat from every map that describes it (the list row included).
  void forget_chat(const Uuid& conversation_id);
};

}  // namespace zelto::chat
