#pragma once
// The signed-in account whose local history the engine writes: the store handle (its root holds
// one folder per account, the decrypted files' folder among them), the user id and the 32-byte
// local-store key. The key is the caller's; nothing here keeps a copy.

#include <cstdint>
#include <span>

#include "core/base/uuid.hpp"
#include "core/store/local_store.hpp"

namespace zelto::e2e {

struct HistoryAccount {
  core::LocalStore& store;
  core::Uuid user;
  std::span<const std::uint8_t> key;
};

}  // namespace zelto::e2e
