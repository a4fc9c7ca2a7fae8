#pragma once
// One change of a chat's own settings sent to the server as the complete set of changeable
// settings, built from the row's current settings. Changes of one chat go one at a time, each
// built after the answer of the one before, so none sends another's setting at its old value.

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/list/settings_change.hpp"
#include "core/records/chat_settings.hpp"

namespace zelto::chat {

class CoreClient;

// The body of PUT v1/conversations/{id}/settings: {muted_until, sound, mention_alerts, pinned},
// the changed one from `change`, the others from `current`; pinned always repeats `current`.
std::string settings_request_body(const core::ChatSettings& current,
                                  const ChatSettingsChange& change);

// "client.config" (unknown conversation) for a chat the list does not hold, with nothing sent.
// The answered settings are applied to the row (a row gone meanwhile takes nothing). Answers
// nothing.
boost::asio::awaitable<core::CoreResult<void>> chat_change_settings(CoreClient& client,
                                                                    core::Uuid conversation_id,
                                                                    ChatSettingsChange change);

}  // namespace zelto::chat
