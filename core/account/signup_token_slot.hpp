#pragma once
// The sign-up token between the proven e-mail address and the completion. It lives in memory
// only (a restart forgets it), behind a plain mutex held for a copy, a replace or a clear; the
// text it held is wiped whenever it is replaced or cleared.

#include <mutex>
#include <optional>

#include "base/secret.hpp"

namespace zelto::core {

class SignupTokenSlot {
 public:
  void replace(base::SecretString token);
  std::optional<base::SecretString> copy() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::optional<base::SecretString> token_;
};

}  // namespace zelto::core
