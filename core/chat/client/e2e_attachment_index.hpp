#pragma once
// The attachments of encrypted messages this client has shown: each is filled in from the
// local history when its message is, so the file code can tell an encrypted attachment (served
// from its decrypted copy) from a plain one without reading the history again.

#include <mutex>
#include <span>

#include "core/base/uuid.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/records/attachment.hpp"

namespace zelto::chat {

class E2eAttachmentIndex {
 public:
  void add(std::span<const core::Attachment> attachments);
  bool contains(const core::Uuid& attachment_id) const;
  // Forgets every entry (the account signed out).
  void clear();

 private:
  mutable std::mutex mutex_;
  UuidSet ids_;
};

}  // namespace zelto::chat
