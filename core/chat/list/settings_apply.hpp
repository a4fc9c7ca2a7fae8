#pragma once
// Applying a chat's settings (a command's answer, or a change made elsewhere) to its list row.

#include "core/base/uuid.hpp"
#include "core/records/chat_settings.hpp"

namespace zelto::chat {

class CoreClient;

// The row takes the whole settings and its `muted` flag from `muted_until`; `conversation` is
// emitted under the core lock. A chat without a row drops the settings. Cannot fail.
void chat_apply_settings(CoreClient& client, const core::Uuid& conversation_id,
                         const core::ChatSettings& settings);

}  // namespace zelto::chat
