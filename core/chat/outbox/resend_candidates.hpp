#pragma once
// Which outgoing messages go out again after a reconnect: those the outbox still holds as
// sending or waiting and whose upload no running task looks after.

#include <vector>

#include "core/chat/client/chat_state.hpp"
#include "core/chat/client/running_uploads.hpp"

namespace zelto::chat {

struct ResendCandidate {
  bool restart = false;  // the message's files must be uploaded again first
  Uuid client_msg_id;
  Uuid conversation_id;
  bool has_attachment = false;  // the entry carries a single attachment
  friend bool operator==(const ResendCandidate&, const ResendCandidate&) = default;
};

// In outbox order; under the core lock. Entries that are uploading or failed are left out, and
// so is every entry with a running upload task (the table is asked per entry). A waiting entry
// whose uploads are not all on the server is to be restarted.
std::vector<ResendCandidate> chat_resend_candidates(const ChatState& state,
                                                    const RunningUploads& running);

}  // namespace zelto::chat
