#pragma once
// The one secret-store item that holds the session between runs, as the session operations see
// it: the signed-in account's token, store key and user id, and the signed-out accounts whose
// encrypted history stays on this computer. The adapter over the platform's secret store reads
// and writes the item's text form; tests use an in-memory one. The calls block until the store
// answers; every failure other than a missing item is a "client.storage" error.

#include <optional>
#include <vector>

#include "base/secret.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"

namespace zelto::core {

inline constexpr std::size_t local_store_key_bytes = 32;
inline constexpr std::size_t kept_accounts_max = 8;

struct KeptAccount {
  Uuid user;
  base::SecretBytes key;
};

struct SessionItem {
  base::SecretString token;  // empty when nobody is signed in
  std::optional<base::SecretBytes> key;
  std::optional<Uuid> user;
  std::vector<KeptAccount> kept;  // oldest first
};

class SessionKeychain {
 public:
  virtual ~SessionKeychain() = default;

  // None when the store has no such item.
  virtual CoreResult<std::optional<SessionItem>> read() = 0;
  // Creates the item or replaces it.
  virtual CoreResult<void> write(const SessionItem& item) = 0;
  // Also succeeds when there was no item.
  virtual CoreResult<void> remove() = 0;
};

}  // namespace zelto::core
