/*
 * Seals an account key's seed into a fixed-size blob and opens it again. Both directions derive
 * the same AES key from the recovery secret, the user id and the account public key, and
 * authenticate the same associated data, so a difference in one of these makes opening fail.
 * Sealing encrypts the seed in place inside the blob; opening decrypts a copy in a wiping buffer,
 * rebuilds the account key from it and compares the public keys before giving it out.
 */
#include "chat-e2e/recovery/recovery_blob.hpp"

#include <algorithm>
#include <memory>

#include "base/random.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/crypto/aes256_gcm.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/formats/labels.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::uint8_t blob_version = 0x01;
constexpr std::size_t public_key_bytes = 32;
constexpr std::size_t public_key_at = 1;
// The offsets chain from field to field: nonce at 33, sealed seed at 45, tag at 77, end at 93.
// Changing a size moves the fields after it, and the assertion below catches a total that no
// longer fits.
constexpr std::size_t nonce_at = public_key_at + public_key_bytes;
constexpr std::size_t sealed_at = nonce_at + recovery_nonce_bytes;
constexpr std::size_t tag_at = sealed_at + account_seed_bytes;
static_assert(tag_at + crypto::aes256gcm_tag_bytes == recovery_blob_bytes);

using UserIdBytes = std::array<std::uint8_t, 16>;

// The label and its zero byte.
crypto::Bytes label_with_zero() {
  crypto::Bytes bytes(recovery_label.begin(), recovery_label.end());
  bytes.push_back(0);
  return bytes;
}

E2eError recovery_error(const char* message) { return E2eError::recovery_failure(message); }

// HKDF-SHA256 of the secret, salted with the label, for this user and this account key. Null
// when the cipher refuses the key. The derived bytes are wiped once the cipher holds them.
std::unique_ptr<crypto::Aes256Gcm> recovery_blob_key(const RecoverySecret& secret,
                                                     const UserIdBytes& user_id,
                                                     crypto::BytesView public_key) {
  const crypto::Bytes label = label_with_zero();
  const crypto::SecretBytes prk = crypto::hkdf_extract(label, secret.bytes());
  // The info is 67 bytes: 19 of label and zero, 16 of user id, 32 of public key. Each part has a
  // fixed length, so two different inputs cannot join into the same bytes.
  const crypto::Bytes info = crypto::concat({label, user_id, public_key});
  auto key = crypto::hkdf_expand(prk, info, crypto::aes256gcm_key_bytes);
  // A failed expansion gives the same null as a refused key, so callers need only one test.
  if (!key.ok()) return nullptr;
  return crypto::Aes256Gcm::with_key(key.value());
}

// 0x01 | label and zero | user id (16) | account public key (32): 68 bytes.
crypto::Bytes recovery_blob_aad(const UserIdBytes& user_id, crypto::BytesView public_key) {
  // This data is authenticated but not encrypted. The nonce is not listed because GCM's tag
  // already depends on it.
  const crypto::Bytes version{blob_version};
  return crypto::concat({version, label_with_zero(), user_id, public_key});
}

E2eResult<RecoveryBlob> seal(const AccountKey& key, const UserIdBytes& user_id,
                             const RecoverySecret& secret, const RecoveryNonce& nonce) {
  // The copies below run for the length of the source, so a longer seed or public key would spill
  // into the next field.
  if (key.seed.size() != account_seed_bytes || key.public_key.size() != public_key_bytes) {
    return fail(recovery_error("could not encrypt"));
  }
  auto cipher = recovery_blob_key(secret, user_id, key.public_key);
  if (!cipher) return fail(recovery_error("could not encrypt"));
  const crypto::Bytes aad = recovery_blob_aad(user_id, key.public_key);
  RecoveryBlob blob{};
  blob[0] = blob_version;
  std::copy(key.public_key.begin(), key.public_key.end(), blob.begin() + public_key_at);
  std::copy(nonce.begin(), nonce.end(), blob.begin() + nonce_at);
  // The seed goes into the blob as plain text and is encrypted where it lies, so the blob must not
  // leave this function before the cipher has succeeded.
  std::copy(key.seed.begin(), key.seed.end(), blob.begin() + sealed_at);
  const std::span<std::uint8_t> sealed(blob.data() + sealed_at, account_seed_bytes);
  const std::span<std::uint8_t, crypto::aes256gcm_tag_bytes> tag(blob.data() + tag_at,
                                                                 crypto::aes256gcm_tag_bytes);
  if (!cipher->seal(nonce, aad, sealed, tag)) {
    // After a failure the blob may still hold the plain seed, so it is wiped before the return.
    base::wipe(blob.data(), blob.size());
    return fail(recovery_error("could not encrypt"));
  }
  return blob;
}

}  // namespace

E2eResult<RecoveryBlob> recovery_blob_seal(const AccountKey& key, std::string_view user_id,
                                           const RecoverySecret& secret) {
  ZELTO_TRY(const UserIdBytes user_id_bytes, uuid_to_bytes(user_id));
  // The key depends only on the secret, the user and the account key, so sealing the same account
  // again uses the same key. GCM must not meet the same nonce twice under one key, hence a random
  // one for each blob.
  RecoveryNonce nonce;
  if (auto drawn = base::SystemRandom::try_fill(nonce); !drawn) {
    return fail(E2eError::no_randomness(std::move(drawn).error()));
  }
  return seal(key, user_id_bytes, secret, nonce);
}

// Nothing random enters here: the same four inputs give the same blob.
E2eResult<RecoveryBlob> recovery_blob_seal_with_nonce(const AccountKey& key,
                                                      std::string_view user_id,
                                                      const RecoverySecret& secret,
                                                      const RecoveryNonce& nonce) {
  ZELTO_TRY(const UserIdBytes user_id_bytes, uuid_to_bytes(user_id));
  return seal(key, user_id_bytes, secret, nonce);
}

E2eResult<AccountKey> recovery_blob_open(crypto::BytesView blob, std::string_view user_id,
                                         const RecoverySecret& secret,
                                         crypto::BytesView expected_public_key) {
  // The size is tested first: an empty view has no blob[0], and the fixed offsets used below rely
  // on all 93 bytes being there.
  if (blob.size() != recovery_blob_bytes || blob[0] != blob_version) {
    return fail(recovery_error("not a recovery blob this app can read"));
  }
  ZELTO_TRY(const UserIdBytes user_id_bytes, uuid_to_bytes(user_id));
  const crypto::BytesView public_key = blob.subspan(public_key_at, public_key_bytes);
  // This std::equal reads 32 bytes from the expected key whatever its length, so the length test
  // has to come first.
  if (expected_public_key.size() != public_key_bytes ||
      !std::equal(public_key.begin(), public_key.end(), expected_public_key.begin())) {
    return fail(recovery_error("the recovery blob is for another account key"));
  }
  auto cipher = recovery_blob_key(secret, user_id_bytes, public_key);
  if (!cipher) return fail(recovery_error("wrong recovery key"));
  const crypto::Bytes aad = recovery_blob_aad(user_id_bytes, public_key);
  // Bytes 45 to 76 are copied out because the cipher works in place and the input is a read-only
  // view.
  crypto::SecretBytes seed(blob.begin() + sealed_at, blob.begin() + tag_at);
  const std::span<const std::uint8_t, recovery_nonce_bytes> nonce(blob.data() + nonce_at,
                                                                  recovery_nonce_bytes);
  const std::span<const std::uint8_t, crypto::aes256gcm_tag_bytes> tag(blob.data() + tag_at,
                                                                       crypto::aes256gcm_tag_bytes);
  if (!cipher->open(nonce, aad, seed, tag)) return fail(recovery_error("wrong recovery key"));
  auto key = account_key_from_seed(seed);
  // The tag shows that the blob was sealed under this key, not that its seed and public key belong
  // together: seal() checks only their sizes. Deriving the public key again from the seed settles
  // that.
  if (!key.ok() || !std::equal(public_key.begin(), public_key.end(), key.value().public_key.begin(),
                               key.value().public_key.end())) {
    return fail(recovery_error("the recovery blob does not match its key"));
  }
  return std::move(key).value();
}

}  // namespace zelto::chat_e2e
