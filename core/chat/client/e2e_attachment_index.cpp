#include "core/chat/client/e2e_attachment_index.hpp"

namespace zelto::chat {

void E2eAttachmentIndex::add(std::span<const core::Attachment> attachments) {
  if (attachments.empty()) return;
  const std::lock_guard lock(mutex_);
  for (const core::Attachment& attachment : attachments) ids_.insert(attachment.id);
}

bool E2eAttachmentIndex::contains(const core::Uuid& attachment_id) const {
  const std::lock_guard lock(mutex_);
  return ids_.contains(attachment_id);
}

void E2eAttachmentIndex::clear() {
  const std::lock_guard lock(mutex_);
  ids_.clear();
}

}  // namespace zelto::chat
