#pragma once
// What this device's leaves are made of, in groups and key packages alike: the basic credential
// of its identity text, and a lifetime from an hour ago to 84 days ahead.

#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/mls/tree/credential.hpp"
#include "chat-e2e/mls/tree/leaf_node.hpp"

namespace zelto::chat_e2e {

mls::Credential device_credential(const DeviceIdentity& identity);
// From the client's clock, as each leaf is made.
mls::Lifetime leaf_lifetime(const E2eClient& client);

}  // namespace zelto::chat_e2e
