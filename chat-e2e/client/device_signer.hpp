#pragma once
// This device's identity row and its Ed25519 signature key pair: made once per state database,
// never replaced. Every group operation loads the signer afresh and drops it at its end.

#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/e2e_client.hpp"
#include "chat-e2e/mls/key_packages/signature_key.hpp"

namespace zelto::chat_e2e {

struct DeviceSigner {
  DeviceIdentity identity;
  mls::SignatureKeyPair key_pair;  // its private key is wiped when dropped
};

E2eResult<DeviceIdentity> client_own_identity(E2eClient& client);
E2eResult<crypto::Bytes> client_signature_public_key(E2eClient& client);
// The new signature public key; the key pair is stored if and only if the row is.
E2eResult<crypto::Bytes> client_create_identity(E2eClient& client, const DeviceIdentity& identity);
E2eResult<DeviceSigner> client_load_signer(E2eClient& client);

}  // namespace zelto::chat_e2e
