/*
 * Guards the map with one mutex that each call takes for its whole length, so calls may come from
 * different threads.
 */
#include "core/e2e/encrypted_sends.hpp"

#include <utility>

namespace zelto::e2e {

void EncryptedSends::put(const core::Uuid& client_msg_id, EncryptedSend send) {
  const std::lock_guard lock(mutex_);
  sends_.insert_or_assign(client_msg_id, std::move(send));
}

std::optional<EncryptedSend> EncryptedSends::find(const core::Uuid& client_msg_id) const {
  const std::lock_guard lock(mutex_);
  const auto found = sends_.find(client_msg_id);
  if (found == sends_.end()) return std::nullopt;
  // Copied under the lock, so a later remove does not affect the caller's entry.
  return found->second;
}

void EncryptedSends::remove(const core::Uuid& client_msg_id) {
  const std::lock_guard lock(mutex_);
  sends_.erase(client_msg_id);
}

}  // namespace zelto::e2e
