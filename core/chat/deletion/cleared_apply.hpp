#pragma once
// A chat's history cleared up to a position, whoever learned of it (the clear command, a list or
// details refresh, another device's "conversation.cleared"): the messages up to it leave the
// loaded views, the stored history and the file caches, and a direct or saved chat cleared to
// its end leaves the list.

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "core/chat/client/core_client.hpp"
#include "core/chat/deletion/removed_messages.hpp"

namespace zelto::chat {

// Never fails. A position below 1, or one at most the highest applied since the start, changes
// nothing, except that a direct or saved chat whose row came back with nothing after that
// highest position is forgotten again. Otherwise emits `history_cleared`, then either forgets
// the chat (direct or saved, cleared to its `last_seq`) or emits `conversation` with the row
// and writes the local copy.
boost::asio::awaitable<void> chat_apply_cleared(CoreClient& client, Uuid conversation_id,
                                                std::int64_t cleared_seq);

// What the section under the core lock decided.
struct ClearedSection {
  bool applies = false;
  bool forget_again = false;  // already cleared to its end, and a refresh brought it back
  RemovedMessages removed;
  std::optional<core::ConversationSummary> row;
};

// The section of `chat_apply_cleared` under the core lock (the benchmark measures it alone).
ClearedSection chat_clear_loaded(ChatState& state, const Uuid& conversation_id,
                                 std::int64_t cleared_seq);

}  // namespace zelto::chat
