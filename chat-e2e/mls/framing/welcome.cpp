/*
 * Builds a Welcome for new members and opens one on their side. seal_welcome encrypts the
 * GroupInfo once under a key from the joiner secret, then seals that joiner secret to each
 * recipient separately. A new member goes the other way: open_group_secrets finds and opens its
 * own entry, and the joiner secret from it lets open_group_info decrypt the rest. The wire layout
 * of each structure is given once as a list of fields, which both its writer and its reader use.
 */
#include "chat-e2e/mls/framing/welcome.hpp"

#include <algorithm>
#include <utility>

#include "chat-e2e/crypto/aes_gcm.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"
#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

// Sealing and opening share this label; if they differed, no entry would decrypt.
constexpr std::string_view welcome_label = "Welcome";

// Both parts follow from the joiner secret alone, so the same joiner secret gives the same pair
// again. It must encrypt no more than one GroupInfo, since AES-GCM loses its protection when a
// nonce repeats under a key.
struct WelcomeKey {
  crypto::SecretBytes key;
  crypto::SecretBytes nonce;
};

// welcome_secret = DeriveSecret(Extract(joiner_secret, psk_secret), "welcome"); this system's
// psk_secret is always the zero one.
Result<WelcomeKey> welcome_key(crypto::BytesView joiner_secret) {
  const crypto::SecretBytes prk = crypto::hkdf_extract(joiner_secret, zero_secret());
  ZELTO_TRY(auto welcome_secret, derive_secret(prk, "welcome"));
  const crypto::HmacKey welcome(welcome_secret);
  ZELTO_TRY(auto key, expand_with_label(welcome, "key", {}, aead_key_bytes));
  ZELTO_TRY(auto nonce, expand_with_label(welcome, "nonce", {}, aead_nonce_bytes));
  return WelcomeKey{std::move(key), std::move(nonce)};
}

void write_secret(WireWriter& writer, const crypto::SecretBytes& secret) { writer.vector(secret); }

crypto::SecretBytes read_secret(WireReader& reader) { return crypto::to_secret(reader.vector()); }

// One list serves both directions, so writing and reading cannot disagree on the order. Moving an
// entry changes the wire format.
template <class S>  // GroupSecrets, or const GroupSecrets for writing
auto group_secrets_fields(S& s) {
  return wire_fields(opaque(s.joiner_secret), optional_of(s.path_secret, write_secret, read_secret),
                     list_of(s.psks, write_pre_shared_key_id, read_pre_shared_key_id));
}

template <class S>  // EncryptedGroupSecrets, or const EncryptedGroupSecrets for writing
auto encrypted_group_secrets_fields(S& s) {
  return wire_fields(opaque(s.new_member), nested(s.encrypted_group_secrets, write_hpke_ciphertext,
                                                  read_hpke_ciphertext));
}

void write_encrypted_group_secrets(WireWriter& writer, const EncryptedGroupSecrets& secrets) {
  write_fields(writer, encrypted_group_secrets_fields(secrets));
}

EncryptedGroupSecrets read_encrypted_group_secrets(WireReader& reader) {
  EncryptedGroupSecrets secrets;
  read_fields(reader, encrypted_group_secrets_fields(secrets));
  return secrets;
}

template <class W>  // Welcome, or const Welcome for writing
auto welcome_fields(W& w) {
  return wire_fields(
      integer(w.cipher_suite),
      list_of(w.secrets, write_encrypted_group_secrets, read_encrypted_group_secrets),
      opaque(w.encrypted_group_info));
}

}  // namespace

void write_group_secrets(WireWriter& writer, const GroupSecrets& secrets) {
  write_fields(writer, group_secrets_fields(secrets));
}

GroupSecrets read_group_secrets(WireReader& reader) {
  GroupSecrets secrets;
  read_fields(reader, group_secrets_fields(secrets));
  return secrets;
}

Result<crypto::Bytes> encode_group_secrets(const GroupSecrets& secrets) {
  return encode_value([&](WireWriter& writer) { write_group_secrets(writer, secrets); });
}

Result<GroupSecrets> decode_group_secrets(crypto::BytesView input) {
  return decode_value(input, read_group_secrets);
}

void write_welcome(WireWriter& writer, const Welcome& welcome) {
  write_fields(writer, welcome_fields(welcome));
}

Welcome read_welcome(WireReader& reader) {
  Welcome welcome;
  read_fields(reader, welcome_fields(welcome));
  return welcome;
}

// The GroupInfo has to be complete and signed when it comes in, since it is encoded as it stands.
// An error at any recipient fails the whole Welcome.
Result<Welcome> seal_welcome(const CipherSuite& suite, const GroupInfo& group_info,
                             crypto::BytesView joiner_secret,
                             const std::vector<WelcomeRecipient>& recipients,
                             base::RandomSource& random) {
  ZELTO_TRY(auto key, welcome_key(joiner_secret));
  ZELTO_TRY(auto encoded_group_info, encode_group_info(group_info));
  auto encrypted_group_info = crypto::aes128gcm_seal(key.key, key.nonce, {}, encoded_group_info);
  if (!encrypted_group_info.ok()) return fail(from_crypto(encrypted_group_info.error()));

  Welcome welcome{suite.id(), {}, std::move(encrypted_group_info.value())};
  // The encrypted GroupInfo is the context of every sealing, which is why it is encrypted first.
  // Secrets moved next to another encrypted GroupInfo would not open.
  ZELTO_TRY(auto encryption,
            LabeledEncryption::make(suite, welcome_label, welcome.encrypted_group_info));
  // Sealed together, so that their ephemeral keys share one field inversion.
  std::vector<crypto::SecretBytes> plaintexts;
  // These views look into `plaintexts` and `recipients`, so both must stay in place until
  // seal_each returns.
  std::vector<crypto::BytesView> plaintext_views;
  std::vector<crypto::BytesView> init_keys;
  // With the room reserved, push_back never moves the secrets that the views already point to.
  plaintexts.reserve(recipients.size());
  for (const WelcomeRecipient& recipient : recipients) {
    // No pre-shared keys are listed, in keeping with the zero psk_secret in welcome_key.
    GroupSecrets secrets{crypto::to_secret(joiner_secret), recipient.path_secret, {}};
    ZELTO_TRY(auto plaintext, encode_group_secrets(secrets));
    plaintexts.push_back(crypto::to_secret(plaintext));
    // to_secret made a copy, and this buffer still holds the joiner secret in the clear, so it is
    // overwritten before it is freed.
    base::wipe(plaintext.data(), plaintext.size());
    plaintext_views.push_back(plaintexts.back());
    init_keys.push_back(recipient.init_key);
  }
  ZELTO_TRY(auto sealed, encryption.seal_each(init_keys, plaintext_views, random));
  // Entry i was sealed to init_keys[i], which came from recipients[i]. The reference must come
  // from the same index, or a member would find an entry that its key cannot open.
  for (std::size_t i = 0; i < recipients.size(); ++i)
    welcome.secrets.push_back({recipients[i].key_package_ref, std::move(sealed[i])});
  return welcome;
}

Result<GroupSecrets> open_group_secrets(const CipherSuite& suite, const Welcome& welcome,
                                        crypto::BytesView key_package_ref,
                                        crypto::BytesView init_private_key) {
  if (welcome.cipher_suite != suite.id()) {
    return fail(Error{ErrorCode::wrong_suite, "the Welcome is for another cipher suite"});
  }
  // The entry is found by its reference, without trying to decrypt the others. If a reference
  // appears twice, the first is taken.
  const auto ours = std::find_if(welcome.secrets.begin(), welcome.secrets.end(),
                                 [&](const EncryptedGroupSecrets& secrets) {
                                   return std::ranges::equal(secrets.new_member, key_package_ref);
                                 });
  if (ours == welcome.secrets.end()) {
    return fail(Error{ErrorCode::not_for_this_member, "the Welcome is not for this key package"});
  }
  // The context must be the encrypted GroupInfo exactly as received, matching what seal_welcome
  // bound the secrets to.
  ZELTO_TRY(auto plaintext,
            decrypt_with_label(suite, init_private_key, welcome_label, welcome.encrypted_group_info,
                               ours->encrypted_group_secrets));
  auto secrets = decode_group_secrets(plaintext);
  if (!secrets.ok()) return fail(std::move(secrets).error());
  // welcome_key always uses the zero psk_secret, so with pre-shared keys in play it would derive
  // the wrong key. Refusing here gives a clear error instead of a failed decryption later.
  if (!secrets.value().psks.empty()) {
    return fail(Error{ErrorCode::psk_not_supported, "pre-shared keys are not supported"});
  }
  return secrets;
}

// Comes after open_group_secrets, which yields the joiner secret and has compared the cipher
// suite.
Result<GroupInfo> open_group_info(const Welcome& welcome, crypto::BytesView joiner_secret) {
  ZELTO_TRY(auto key, welcome_key(joiner_secret));
  // The associated data is empty, as in seal_welcome; a wrong joiner secret or changed ciphertext
  // fails here.
  auto plaintext = crypto::aes128gcm_open(key.key, key.nonce, {}, welcome.encrypted_group_info);
  if (!plaintext.ok()) return fail(from_crypto(plaintext.error()));
  return decode_group_info(plaintext.value());
}

}  // namespace zelto::mls
