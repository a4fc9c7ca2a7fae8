/*
 * Maps an attachment id to its message and file position, with every access under one mutex.
 */
#include "core/chat/client/e2e_attachment_index.hpp"

namespace zelto::chat {

void E2eAttachmentIndex::add(const core::Uuid& message_id,
                             std::span<const core::Attachment> attachments) {
  if (attachments.empty()) return;
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    // The position in the span becomes the file index, so the second attachment gets 1. Adding a
    // message again overwrites its entries instead of duplicating them.
    places_.insert_or_assign(attachments[i].id, E2eFilePlace{message_id, i});
  }
}

bool E2eAttachmentIndex::contains(const core::Uuid& attachment_id) const {
  const std::lock_guard lock(mutex_);
  return places_.contains(attachment_id);
}

std::optional<E2eFilePlace> E2eAttachmentIndex::place(const core::Uuid& attachment_id) const {
  const std::lock_guard lock(mutex_);
  const auto found = places_.find(attachment_id);
  if (found == places_.end()) return std::nullopt;
  // Copied out under the lock, so a later clear() cannot invalidate the caller's result.
  return found->second;
}

void E2eAttachmentIndex::clear() {
  const std::lock_guard lock(mutex_);
  places_.clear();
}

}  // namespace zelto::chat
