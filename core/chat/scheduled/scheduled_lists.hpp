#pragma once
// Each chat's list of scheduled messages in the chat state: merging one record in, loading a
// whole list, publishing a list to the page and removing one message. A list holds only records
// not on hold and pending or failed, by `send_at`; a chat has none until it is loaded once.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/client/scheduled_port.hpp"
#include "core/records/scheduled_message.hpp"

namespace zelto::chat {

// Merges `message` into its chat's loaded list, unless the entry it replaces changed later; a
// record on hold or sent, cancelled or unknown removes its entry. The list is then sorted and
// published, even when nothing changed. A chat without a list loads the whole list instead.
// Never fails: a failed load is logged ("could not load scheduled messages").
boost::asio::awaitable<void> scheduled_reload(CoreClient& client, core::ScheduledMessage message);

// GET v1/conversations/{id}/scheduled: the answer, without the records no list keeps, replaces
// the chat's list and is published. A failure leaves the chat state as it was.
boost::asio::awaitable<core::CoreResult<void>> scheduled_list_api(CoreClient& client,
                                                                  core::Uuid conversation_id);

// Under the core lock: sets the chat's `scheduled_count` to the list's length (emitting
// `conversation` when it changed), then emits `scheduled` with the list (empty without one).
void scheduled_store(CoreClient& client, ChatState& state, const core::Uuid& conversation_id);

// Removes the scheduled message with this id from whichever list holds it and publishes that
// list; nothing happens when no list holds it.
void scheduled_after_change(CoreClient& client, const core::Uuid& scheduled_id);

// The scheduled messages as the chat code reaches them.
class ScheduledLists final : public ScheduledPort {
 public:
  boost::asio::awaitable<void> reload_scheduled(CoreClient& client,
                                                core::ScheduledMessage message) override;
};

}  // namespace zelto::chat
