#pragma once
// Applying one read mark (someone has read a chat up to a seq) to the chat state: member
// positions and the user's own read position only move forward, and the page always hears of
// the mark.

#include <cstdint>

#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// Takes the core lock itself. Emits `conversation` when the user's own row moved, then `read`
// for every mark, both under the lock. Cannot fail.
void chat_apply_read(CoreClient& client, const core::Uuid& conversation_id,
                     const core::Uuid& user_id, std::int64_t seq);

}  // namespace zelto::chat
