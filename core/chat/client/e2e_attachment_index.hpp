#pragma once
// The attachments of encrypted messages this client has shown: each is filled in from the
// local history when its message is, so the file code can tell an encrypted attachment (served
// from its decrypted copy) from a plain one without reading the history again.

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>

#include "core/base/uuid.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/records/attachment.hpp"

namespace zelto::chat {

// Where an encrypted attachment is: its message, and its position among the message's files.
struct E2eFilePlace {
  core::Uuid message_id;
  std::size_t file_index = 0;
};

class E2eAttachmentIndex {
 public:
  // The message's attachments, in the order of its files.
  void add(const core::Uuid& message_id, std::span<const core::Attachment> attachments);
  bool contains(const core::Uuid& attachment_id) const;
  std::optional<E2eFilePlace> place(const core::Uuid& attachment_id) const;
  // Forgets every entry (the account signed out).
  void clear();

 private:
  mutable std::mutex mutex_;
  UuidMap<E2eFilePlace> places_;
};

}  // namespace zelto::chat
