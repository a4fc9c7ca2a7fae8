#pragma once
// Whom this device trusts: the signed-in person's account key, each contact's account key pinned
// at first contact and never replaced silently, the devices those keys certified, and the items
// that wait for people's directory entries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/formats/account_key.hpp"

namespace zelto::chat_e2e {

// Advances the counter that orders "a person was learned" against "an item was asked for
// keys"; the first value is 1. Runs inside the caller's transaction, if any.
E2eResult<std::uint64_t> trust_seq_next(E2eClient& client);

E2eResult<std::optional<AccountKey>> trust_load_account_key(E2eClient& client);
// Stores the seed, then pins the person's own key once this device has an identity. A failing
// pin leaves the stored seed in place.
E2eStatus trust_store_account_key(E2eClient& client, const AccountKey& key);
// The stored account key's public part when `user_id` is this device's own person; none for
// another person, before the identity exists, or without a stored seed.
E2eResult<std::optional<crypto::Bytes>> trust_own_account_key_for(E2eClient& client,
                                                                  std::string_view user_id);
E2eStatus trust_pin_own_account_key(E2eClient& client, crypto::BytesView public_key);
// After the person accepted a contact's changed key: the new pin, and none of the old key's
// devices trusted until they are learned again.
E2eStatus trust_accept_account_key(E2eClient& client, std::string_view user_id,
                                   crypto::BytesView key);
E2eResult<std::optional<crypto::Bytes>> trust_device_signature_key(E2eClient& client,
                                                                   std::string_view identity);
// True: the item waits for the listed people's keys (its row is written). False: everyone was
// learned since it was last asked and its device is still not certified, so it is refused now
// (the row is deleted).
E2eResult<bool> trust_need_keys_wait(E2eClient& client, std::string_view item_id,
                                     const std::vector<std::string>& user_ids);

}  // namespace zelto::chat_e2e
