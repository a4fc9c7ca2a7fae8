#pragma once
// This device's key packages, by which others add it to a chat's group: made in batches in one
// transaction, their private keys kept in the MLS storage until a Welcome uses one.

#include <vector>

#include "chat-e2e/client/e2e_client.hpp"

namespace zelto::chat_e2e {

// Each an MLSMessage (mls10, mls_key_package) in making order; none stored on any failure.
E2eResult<std::vector<crypto::Bytes>> client_make_key_packages(E2eClient& client,
                                                               std::size_t count);

}  // namespace zelto::chat_e2e
