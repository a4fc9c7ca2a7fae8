/*
 * Turns the init, commit and pre-shared key secrets into the secrets of one epoch. A member starts
 * at epoch_secrets, which computes the joiner secret and hands over to epoch_secrets_from_joiner;
 * a joiner enters at that second step, so both end with the same values. The exporter and the
 * external public key are later derivations from secrets this chain has produced.
 */
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"

#include <optional>

#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"

namespace zelto::mls {
namespace {

// DeriveSecret into `out`, unless an earlier derivation failed; the first failure is kept.
void derive_into(const crypto::HmacKey& secret, std::string_view label, crypto::SecretBytes& out,
                 std::optional<Error>& failure) {
  if (failure) return;
  auto derived = derive_secret(secret, label);
  if (!derived.ok()) {
    failure = std::move(derived).error();
    return;
  }
  out = std::move(derived.value());
}

}  // namespace

Result<EpochSecrets> epoch_secrets(crypto::BytesView previous_init_secret,
                                   crypto::BytesView commit_secret, crypto::BytesView psk_secret,
                                   crypto::BytesView group_context) {
  // The order of the arguments matters: the init secret is the salt and the commit secret the
  // input key material. Swapped, they would give secrets no other member has.
  const crypto::SecretBytes prk = crypto::hkdf_extract(previous_init_secret, commit_secret);
  ZELTO_TRY(auto joiner, expand_with_label(prk, "joiner", group_context, hash_bytes));
  return epoch_secrets_from_joiner(joiner, psk_secret, group_context);
}

Result<EpochSecrets> epoch_secrets_from_joiner(crypto::BytesView joiner_secret,
                                               crypto::BytesView psk_secret,
                                               crypto::BytesView group_context) {
  EpochSecrets secrets;
  secrets.joiner_secret = crypto::to_secret(joiner_secret);
  // One extracted key feeds two branches, "epoch" and "welcome".
  const crypto::HmacKey member_prk(crypto::hkdf_extract(joiner_secret, psk_secret));
  ZELTO_TRY(auto epoch_secret, expand_with_label(member_prk, "epoch", group_context, hash_bytes));
  const crypto::HmacKey epoch(epoch_secret);

  std::optional<Error> failure;
  // Derived from member_prk and not from the epoch secret, so it depends on the joiner and
  // pre-shared key secrets but not on the group_context argument. A joiner needs it before the
  // GroupContext is known.
  derive_into(member_prk, "welcome", secrets.welcome_secret, failure);
  derive_into(epoch, "sender data", secrets.sender_data_secret, failure);
  derive_into(epoch, "encryption", secrets.encryption_secret, failure);
  derive_into(epoch, "exporter", secrets.exporter_secret, failure);
  derive_into(epoch, "external", secrets.external_secret, failure);
  derive_into(epoch, "confirm", secrets.confirmation_key, failure);
  derive_into(epoch, "membership", secrets.membership_key, failure);
  derive_into(epoch, "resumption", secrets.resumption_psk, failure);
  derive_into(epoch, "authentication", secrets.epoch_authenticator, failure);
  derive_into(epoch, "init", secrets.init_secret, failure);
  // One check covers all ten derivations, since those after a failure do nothing. A partly filled
  // EpochSecrets is not returned.
  if (failure) return fail(std::move(*failure));
  return secrets;
}

crypto::SecretBytes zero_secret() { return crypto::SecretBytes(hash_bytes, 0); }

Result<crypto::SecretBytes> mls_exporter(crypto::BytesView exporter_secret, std::string_view label,
                                         crypto::BytesView context, std::size_t length) {
  ZELTO_TRY(auto labeled, derive_secret(exporter_secret, label));
  // Hashing gives the context a fixed size, whatever length the caller passes.
  const auto context_hash = base::sha256(context);
  return expand_with_label(labeled, "exported", context_hash, length);
}

Result<crypto::Bytes> external_public_key(const CipherSuite& suite,
                                          crypto::BytesView external_secret) {
  // The derivation is deterministic, so every member with this secret gets the same public key.
  // The private half is dropped here.
  auto pair = suite.hpke().kem().derive_key_pair(external_secret);
  if (!pair.ok()) return fail(from_crypto(pair.error()));
  return std::move(pair.value().public_key);
}

}  // namespace zelto::mls
