#pragma once
// The encrypted file messages not sent yet, by client message id: what a send task needs to send
// one again. In memory only, so a restart forgets them. The cancel flag is the one the client's
// running-uploads table raises when the message is discarded.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "core/base/uuid.hpp"
#include "core/chat/client/uuid_map.hpp"
#include "core/e2e/file_send.hpp"

namespace zelto::e2e {

struct EncryptedSend {
  EncryptedFilesMessage message;
  std::shared_ptr<std::atomic<bool>> cancel;
};

class EncryptedSends {
 public:
  // Replaces an entry of that id.
  void put(const core::Uuid& client_msg_id, EncryptedSend send);
  // A copy (the flag shared); none when there is no entry.
  std::optional<EncryptedSend> find(const core::Uuid& client_msg_id) const;
  void remove(const core::Uuid& client_msg_id);

 private:
  mutable std::mutex mutex_;
  chat::UuidMap<EncryptedSend> sends_;
};

}  // namespace zelto::e2e
