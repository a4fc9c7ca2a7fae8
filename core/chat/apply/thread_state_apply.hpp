#pragma once
// Applying a thread's following flag or read position, wherever they came from, to every copy
// the chat state keeps: the following map, the open thread and the root's summary in the loaded
// timeline.

#include <cstdint>
#include <optional>

#include "core/base/uuid.hpp"

namespace zelto::chat {

class CoreClient;

// All under one hold of the core lock, emitting `thread` (when the open thread changed),
// `messages` (when the root is loaded with a summary) and always `thread_state`. The read
// position only moves forward. Cannot fail.
void thread_apply_state(CoreClient& client, const core::Uuid& conversation_id,
                        const core::Uuid& root_id, std::optional<bool> following,
                        std::optional<std::int64_t> seq);

}  // namespace zelto::chat
