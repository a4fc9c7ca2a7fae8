#pragma once
// The key schedule (RFC 9420 section 8): from the previous epoch's init secret, the commit secret
// and the pre-shared key secret, bound to the new GroupContext, every secret of the new epoch.

#include <cstddef>
#include <string_view>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct EpochSecrets {
  crypto::SecretBytes joiner_secret;
  crypto::SecretBytes welcome_secret;
  crypto::SecretBytes sender_data_secret;
  crypto::SecretBytes encryption_secret;
  crypto::SecretBytes exporter_secret;
  crypto::SecretBytes external_secret;
  crypto::SecretBytes confirmation_key;
  crypto::SecretBytes membership_key;
  crypto::SecretBytes resumption_psk;
  crypto::SecretBytes epoch_authenticator;
  crypto::SecretBytes init_secret;  // the next epoch's
};

// For a member: joiner_secret = ExpandWithLabel(Extract(init_secret, commit_secret), "joiner",
// GroupContext, Nh), then as below.
Result<EpochSecrets> epoch_secrets(crypto::BytesView previous_init_secret,
                                   crypto::BytesView commit_secret, crypto::BytesView psk_secret,
                                   crypto::BytesView group_context);
// For a joiner, who learns the joiner secret from a Welcome.
Result<EpochSecrets> epoch_secrets_from_joiner(crypto::BytesView joiner_secret,
                                               crypto::BytesView psk_secret,
                                               crypto::BytesView group_context);

// The psk_secret of an epoch with no pre-shared key: Nh zero bytes, like the commit secret of a
// commit without a path.
crypto::SecretBytes zero_secret();

// MLS-Exporter(label, context, length).
Result<crypto::SecretBytes> mls_exporter(crypto::BytesView exporter_secret, std::string_view label,
                                         crypto::BytesView context, std::size_t length);

// The external HPKE public key that lets a non-member join by external commit.
Result<crypto::Bytes> external_public_key(const CipherSuite& suite,
                                          crypto::BytesView external_secret);

}  // namespace zelto::mls
