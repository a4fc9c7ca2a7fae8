#pragma once
// Who is in a chat's group: devices added from the key packages the server handed out for the
// people asked for, each checked against the trust store; named or revoked devices removed; and
// a group the server never accepted thrown away. Each change is one commit of this device,
// pending in the group and journaled with its bytes in the same transaction.

#include <optional>
#include <string>
#include <vector>

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/device_identity.hpp"

namespace zelto::chat_e2e {

// `claimed_for`: the user ids whose key packages were asked for; a package of anyone else is
// refused, so a server cannot slip an outsider's device into a chat.
E2eResult<OutboxCommit> client_add_members(E2eClient& client, crypto::BytesView group_id,
                                           const std::vector<crypto::Bytes>& key_packages,
                                           const std::vector<std::string>& claimed_for);
E2eResult<OutboxCommit> client_remove_devices(E2eClient& client, crypto::BytesView group_id,
                                              const std::vector<DeviceIdentity>& devices);
E2eResult<std::optional<OutboxCommit>> client_remove_revoked_devices(E2eClient& client,
                                                                     crypto::BytesView group_id);
E2eStatus client_discard_group(E2eClient& client, crypto::BytesView group_id);

}  // namespace zelto::chat_e2e
