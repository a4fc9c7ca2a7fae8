/*
 * Keeps three collections tied together by the client message id: the entries in a vector, their
 * upload records in a map, and the set of ids being sent. A send begins with `take_for_sending`,
 * which marks the id, and has to end with `settle`, or later sends of that entry are refused.
 * Removing an entry takes its upload record along but leaves the mark alone.
 */
#include "core/chat/client/outbox.hpp"

#include <algorithm>
#include <utility>

namespace zelto::chat {

// The pointer leads into the vector, so a later `add`, `remove` or `forget` can invalidate it.
OutboxEntry* Outbox::find(const Uuid& client_msg_id) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const OutboxEntry& entry) {
    return entry.client_msg_id == client_msg_id;
  });
  return it == entries_.end() ? nullptr : &*it;
}

const OutboxEntry* Outbox::find(const Uuid& client_msg_id) const {
  // Casting const away holds only as long as the other `find` changes nothing.
  return const_cast<Outbox&>(*this).find(client_msg_id);
}

bool Outbox::add(OutboxEntry entry) {
  if (find(entry.client_msg_id) != nullptr) return false;
  entries_.push_back(std::move(entry));
  return true;
}

std::vector<OutboxEntry> Outbox::of_chat(const Uuid& conversation_id) const {
  std::vector<OutboxEntry> items;
  for (const OutboxEntry& entry : entries_) {
    if (entry.conversation_id == conversation_id) items.push_back(entry);
  }
  return items;
}

std::optional<OutboxEntry> Outbox::take_for_sending(const Uuid& client_msg_id) {
  // A second call before `settle` gets nothing, which keeps two sends of one message from
  // overlapping.
  if (sends_in_flight_.contains(client_msg_id)) return std::nullopt;
  const OutboxEntry* entry = find(client_msg_id);
  if (entry == nullptr) return std::nullopt;
  sends_in_flight_.insert(client_msg_id);
  return *entry;
}

void Outbox::settle(const Uuid& client_msg_id) { sends_in_flight_.erase(client_msg_id); }

std::optional<Uuid> Outbox::remove(const Uuid& client_msg_id) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const OutboxEntry& entry) {
    return entry.client_msg_id == client_msg_id;
  });
  if (it == entries_.end()) return std::nullopt;
  // Copied before the erase, which invalidates `it`.
  const Uuid chat = it->conversation_id;
  entries_.erase(it);
  uploads_.erase(client_msg_id);
  return chat;
}

bool Outbox::complete(const Uuid& client_msg_id) { return remove(client_msg_id).has_value(); }

void Outbox::forget(const Uuid& conversation_id) {
  // Upload records and marks are reached through the entries, so this pass must come before the
  // entries are erased. Erasing from `uploads_` inside the loop does not disturb it, because the
  // loop walks `entries_`.
  for (const OutboxEntry& entry : entries_) {
    if (entry.conversation_id != conversation_id) continue;
    if (auto it = uploads_.find(entry.client_msg_id); it != uploads_.end()) {
      if (it->second.task) it->second.task->abort();
      uploads_.erase(it);
    }
    sends_in_flight_.erase(entry.client_msg_id);
  }
  std::erase_if(entries_,
                [&](const OutboxEntry& entry) { return entry.conversation_id == conversation_id; });
}

void Outbox::abort_upload_tasks() {
  for (auto& [client_msg_id, record] : uploads_) {
    if (record.task) record.task->abort();
  }
}

void Outbox::set_uploads(const Uuid& client_msg_id, MessageUploads uploads) {
  uploads_[client_msg_id] = std::move(uploads);
}

void Outbox::drop_uploads(const Uuid& client_msg_id) { uploads_.erase(client_msg_id); }

const MessageUploads* Outbox::uploads_of(const Uuid& client_msg_id) const {
  const auto it = uploads_.find(client_msg_id);
  return it == uploads_.end() ? nullptr : &it->second;
}

MessageUploads* Outbox::uploads_of(const Uuid& client_msg_id) {
  const auto it = uploads_.find(client_msg_id);
  return it == uploads_.end() ? nullptr : &it->second;
}

// An id without a record is neither ready nor unfinished, so this and `uploads_unfinished` are not
// opposites: both answer false for it.
bool Outbox::uploads_ready(const Uuid& client_msg_id) const {
  const MessageUploads* uploads = uploads_of(client_msg_id);
  return uploads != nullptr && uploads->ready;
}

bool Outbox::uploads_unfinished(const Uuid& client_msg_id) const {
  const MessageUploads* uploads = uploads_of(client_msg_id);
  return uploads != nullptr && !uploads->ready;
}

}  // namespace zelto::chat
