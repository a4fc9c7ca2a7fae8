/*
 * Hands out a clone made under the lock, so a caller's token does not depend on a later replace or
 * clear.
 */
#include "core/account/signup_token_slot.hpp"

#include <utility>

namespace zelto::core {

void SignupTokenSlot::replace(base::SecretString token) {
  std::lock_guard lock(mutex_);
  token_ = std::move(token);
}

std::optional<base::SecretString> SignupTokenSlot::copy() const {
  std::lock_guard lock(mutex_);
  if (!token_) return std::nullopt;
  return token_->clone();
}

void SignupTokenSlot::clear() {
  std::lock_guard lock(mutex_);
  token_.reset();
}

}  // namespace zelto::core
