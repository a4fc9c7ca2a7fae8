#pragma once
// An account key set-up begun on this device and not finished: the new account key and the
// recovery secret whose twelve words the person was shown. It lives only in memory, in the
// engine's open state under the engine lock; both secrets are wiped when it is replaced or
// dropped, and it is gone when the engine closes. The words are made again from the secret when
// needed, never kept.

#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/recovery/recovery_secret.hpp"

namespace zelto::e2e {

struct PendingSetup {
  chat_e2e::AccountKey account_key;
  chat_e2e::RecoverySecret secret;
};

}  // namespace zelto::e2e
