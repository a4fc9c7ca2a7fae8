#pragma once
// One run of trust checks over the leaves of a group operation. A leaf passes when its device is
// this one with this device's key, or a device its account key certified (a revoked one only
// while it is already a member); a leaf of someone whose directory entry is still missing passes
// for now and collects the person, and the operation then fails with the need-keys error.

#include <optional>
#include <string>
#include <vector>

#include "base/sqlite.hpp"
#include "chat-e2e/client/device_identity.hpp"

namespace zelto::chat_e2e {

struct LeafChecker {
  std::string own_identity;
  std::string own_user_id;
  crypto::Bytes own_signature_key;
  std::vector<std::string> need;  // each user id once, in the order first met
  base::sqlite::Db* conn;
  // Set for the check before a rejoin: unknown devices of one's own person that are already
  // members pass.
  bool accept_own_devices = false;
  // The trust store's lookup, prepared at the first leaf: a run checks up to a group's every
  // leaf, and preparing it for each would cost more than the lookup.
  std::optional<base::sqlite::Statement> lookup = std::nullopt;
};

LeafChecker leaf_checker_new(const DeviceIdentity& own, crypto::BytesView own_signature_key,
                             base::sqlite::Db& conn);
// `existing`: the leaf is already a member, rather than about to be added.
E2eStatus trust_check_leaf(LeafChecker& checker, crypto::BytesView leaf_identity,
                           crypto::BytesView leaf_signature_key, bool existing);
E2eStatus trust_need_keys_check(LeafChecker checker);

}  // namespace zelto::chat_e2e
