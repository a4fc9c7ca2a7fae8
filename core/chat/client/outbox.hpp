#pragma once
// The outgoing messages the server has not confirmed yet, in the order added, with the state of
// their uploads and the sends under way. Lives in the chat state, behind the core lock.

#include <optional>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/client/outbox_entry.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/runtime/task.hpp"
#include "core/transfer/checked_file.hpp"

namespace zelto::chat {

// The uploads of one outgoing message with files, kept beside its outbox entry.
struct MessageUploads {
  bool ready = false;    // every file is on the server; clear: the upload has to run again
  bool sending = false;  // the post of the message is under way
  std::vector<core::PendingUpload> uploads;    // in the message's file order
  std::optional<core::TaskHandle<void>> task;  // the running upload task
};

class Outbox {
 public:
  const std::vector<OutboxEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

  OutboxEntry* find(const Uuid& client_msg_id);
  const OutboxEntry* find(const Uuid& client_msg_id) const;
  // Appends the entry; false (and nothing changes) when one with its client message id is held.
  bool add(OutboxEntry entry);
  // The chat's entries, in order (possibly none): what its timeline shows below the messages.
  std::vector<OutboxEntry> of_chat(const Uuid& conversation_id) const;

  // A copy of the entry for its send, marked as under way; none when the outbox does not hold it
  // or a send of it is under way already (a retry racing the resend after a hello leaves the
  // outcome to the first).
  std::optional<OutboxEntry> take_for_sending(const Uuid& client_msg_id);
  // The send under way ended, whatever its outcome.
  void settle(const Uuid& client_msg_id);
  // Whether a send of the entry is under way.
  bool sending(const Uuid& client_msg_id) const { return sends_in_flight_.contains(client_msg_id); }

  // The entry leaves with its uploads' record; answers its chat, none when it was not held.
  std::optional<Uuid> remove(const Uuid& client_msg_id);
  // The server's copy arrived: as `remove`, true when the entry was held.
  bool complete(const Uuid& client_msg_id);
  // Every entry of the chat leaves with its uploads' record (a task still running is aborted)
  // and the mark of a send under way, so nothing of the chat outlives it.
  void forget(const Uuid& conversation_id);
  // Aborts every running upload task (the reset after sign-out); the records stay.
  void abort_upload_tasks();

  void set_uploads(const Uuid& client_msg_id, MessageUploads uploads);
  void drop_uploads(const Uuid& client_msg_id);
  // The entry's upload record; null when it has none.
  const MessageUploads* uploads_of(const Uuid& client_msg_id) const;
  MessageUploads* uploads_of(const Uuid& client_msg_id);
  // Whether the entry's files are all on the server; false when it has no upload record.
  bool uploads_ready(const Uuid& client_msg_id) const;
  // Whether an upload record exists that is not ready: the upload has to run again.
  bool uploads_unfinished(const Uuid& client_msg_id) const;

 private:
  std::vector<OutboxEntry> entries_;
  UuidMap<MessageUploads> uploads_;  // client message id -> its uploads
  UuidSet sends_in_flight_;          // client message ids
};

}  // namespace zelto::chat
