#pragma once
// The background task of one outgoing message with files: the upload loop, then what its outcome
// means for the outbox entry, and the deletion of uploads the message no longer needs.

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

// Called under the core lock: (re)starts the message's upload task, aborting one that runs, and
// marks its entry uploading again. Nothing happens without an uploads record.
void files_start_upload_task(CoreClient& client, ChatState& state, const Uuid& client_msg_id);

// Called under the core lock: the record leaves, its task is aborted and every upload it created
// is deleted on the server in the background.
void files_cancel_uploads(CoreClient& client, ChatState& state, const Uuid& client_msg_id);

// Deletes one upload on the server; a failure is only logged.
void files_upload_delete_task(CoreClient& client, core::Url upload_url);

}  // namespace zelto::chat
