#pragma once
// A scheduled message in the form the page receives (the items of the "scheduled" event).

#include "core/json/json_writer.hpp"
#include "core/records/scheduled_message.hpp"

namespace zelto::chat {

// id, conversation_id, client_msg_id, kind, body, reply_to_id, reply_quote, attachments, silent,
// link_preview, send_at, hold, status, failure_code, message_id, created_at, updated_at,
// thread_root_id; absent values as null. A status the client does not know is "unknown".
void scheduled_message_page_write(core::json::Writer& writer,
                                  const core::ScheduledMessage& message);

}  // namespace zelto::chat
