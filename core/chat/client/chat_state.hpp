#pragma once
// Everything the client knows about the signed-in account's chats, behind the core lock. Created
// empty with the core, filled by the account's background work and emptied when that work ends.
//
// The state is made of slices, one concern each, every slice a member with its own rules; a
// slice that holds anything of one chat drops it in its own `forget`, and forgetting a chat asks
// each in turn.

#include <cstdint>
#include <optional>

#include "core/base/uuid.hpp"
#include "core/chat/client/account_lists_state.hpp"
#include "core/chat/client/history_state.hpp"
#include "core/chat/client/list_state.hpp"
#include "core/chat/client/outbox.hpp"
#include "core/chat/client/threads_state.hpp"
#include "core/chat/client/timelines.hpp"
#include "core/chat/client/typing_state.hpp"
#include "core/chat/client/uuid_map.hpp"

namespace zelto::chat {

struct ChatState {
  ListState list;
  Timelines timelines;
  HistoryState history;
  ThreadsState threads;
  AccountListsState account_lists;
  TypingState typing;
  Outbox outbox;

  std::optional<Uuid> me_id;
  std::optional<Uuid> realtime_session_id;
  bool online = false;
  std::optional<std::int64_t> edit_window_seconds;

  // Whether read receipts are on: as the client policy last set it, or as the local copy kept it.
  bool read_receipts = true;
};

}  // namespace zelto::chat
