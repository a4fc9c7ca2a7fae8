/*
 * Each operation here first encodes its label and its input into one wire-format buffer, then
 * hands that buffer to a hash, HKDF, Ed25519 or HPKE call. Two of the structures are built in more
 * than one place and must match byte for byte, since a signature or ciphertext made through one
 * route is checked through another. Failures of the primitives are turned into this layer's errors
 * by from_crypto, while verification folds every failure into false.
 */
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"

#include <string>

#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {
namespace {

// The trailing space belongs to the label, which is 8 bytes long: with "FramedContentTBS" (16
// bytes) the label vector holds 24 bytes.
constexpr std::string_view protocol_label = "MLS 1.0 ";

// The vector label_start + label, written without joining the two first.
void write_label(WireWriter& writer, std::string_view label_start, std::string_view label) {
  // One header covers both parts, so a reader sees a single vector; a header for each part would
  // change every signature and key made from it.
  writer.length_header(label_start.size() + label.size());
  writer.fixed(crypto::label_bytes(label_start));
  writer.fixed(crypto::label_bytes(label));
}

// The struct {opaque label<V>; opaque second<V>;} that SignContent, EncryptContext and
// RefHashInput share, the label given in two parts, written into one buffer of its size.
Result<crypto::Bytes> two_vectors(std::string_view label_start, std::string_view label,
                                  crypto::BytesView second) {
  constexpr std::size_t header_bytes = 4;  // the longest a vector's header is
  WireWriter writer(header_bytes + label_start.size() + label.size() + header_bytes +
                    second.size());
  write_label(writer, label_start, label);
  writer.vector(second);
  // The writes above report nothing here, so a failed write is first seen in the result of
  // finish().
  return writer.finish();
}

}  // namespace

Result<crypto::Bytes> ref_hash(std::string_view label, crypto::BytesView value) {
  // The empty label_start leaves the label as the caller wrote it. Callers such as proposal_ref
  // already include "MLS 1.0 ", and protocol_label here would put it in twice.
  ZELTO_TRY(auto input, two_vectors({}, label, value));
  const auto digest = base::sha256(input);
  return crypto::Bytes(digest.begin(), digest.end());
}

Result<crypto::SecretBytes> expand_with_label(crypto::BytesView secret, std::string_view label,
                                              crypto::BytesView context, std::size_t length) {
  // The HmacKey is made for this one call. A caller with several labels under one secret should
  // build the key itself and use the other overload.
  return expand_with_label(crypto::HmacKey(secret), label, context, length);
}

Result<crypto::SecretBytes> expand_with_label(const crypto::HmacKey& secret, std::string_view label,
                                              crypto::BytesView context, std::size_t length) {
  // The length is written as a uint16 below, and the cast would turn 65536 into 0, so the check
  // has to come before it.
  if (length > 0xffff) return fail(Error{ErrorCode::too_long, "ExpandWithLabel length past 65535"});
  // KDFLabel{length, "MLS 1.0 " + label, context}, written into one buffer of its size.
  const std::size_t label_size = protocol_label.size() + label.size();
  WireWriter kdf_label;
  // Each vector header is counted at its longest, 4 bytes. A 6-byte label with a 32-byte context
  // reserves 2 + 4 + 14 + 4 + 32 = 56 bytes, though 1-byte headers would need just 50.
  kdf_label.reserve(2 + 4 + label_size + 4 + context.size());
  kdf_label.u16(static_cast<std::uint16_t>(length));
  kdf_label.length_header(label_size);
  kdf_label.fixed(crypto::label_bytes(protocol_label));
  kdf_label.fixed(crypto::label_bytes(label));
  kdf_label.vector(context);
  ZELTO_TRY(auto encoded, kdf_label.finish());
  auto expanded = crypto::hkdf_expand(secret, encoded, length);
  if (!expanded.ok()) return fail(from_crypto(expanded.error()));
  return std::move(expanded.value());
}

Result<crypto::SecretBytes> derive_secret(crypto::BytesView secret, std::string_view label) {
  // The empty context is still encoded, as a vector of length zero, so the KDFLabel keeps its
  // three fields.
  return expand_with_label(secret, label, {}, hash_bytes);
}

Result<crypto::SecretBytes> derive_secret(const crypto::HmacKey& secret, std::string_view label) {
  return expand_with_label(secret, label, {}, hash_bytes);
}

Result<crypto::SecretBytes> derive_tree_secret(const crypto::HmacKey& secret,
                                               std::string_view label, std::uint32_t generation,
                                               std::size_t length) {
  WireWriter context;
  // The generation takes four bytes whatever its value, and bytes() is passed on as a view, so the
  // writer has to live until the expansion returns.
  context.u32(generation);
  return expand_with_label(secret, label, context.bytes(), length);
}

Result<crypto::Bytes> SigningKey::sign(crypto::BytesView message) const {
  // parsed_ is set by just one of the constructors; with the others it stays null and the seed
  // view is used. Either way the key's owner must keep it alive until this returns.
  auto signature = parsed_ ? parsed_->sign(message) : crypto::ed25519_sign(private_key_, message);
  if (!signature.ok()) return fail(from_crypto(signature.error()));
  return std::move(signature.value());
}

Result<crypto::Bytes> sign_with_label(SigningKey key, std::string_view label,
                                      crypto::BytesView content) {
  // This gives the same bytes as sign_content_of for the same label and content, so a signature
  // made here also verifies through the SignContent overload.
  ZELTO_TRY(auto sign_content, two_vectors(protocol_label, label, content));
  return key.sign(sign_content);
}

void write_sign_content_label(WireWriter& writer, std::string_view label) {
  write_label(writer, protocol_label, label);
}

Result<crypto::Bytes> sign_with_label(SigningKey key, const SignContent& content) {
  // The label is already inside content.bytes, which is why none is passed.
  return key.sign(content.bytes);
}

bool verify_with_label(crypto::BytesView public_key, const SignContent& content,
                       crypto::BytesView signature) {
  // No label is compared here: the signature is checked over whatever label the content was built
  // with, so the verifier must build the SignContent itself under the label it expects.
  return crypto::ed25519_verify_strict(public_key, content.bytes, signature);
}

// The strict check, libsodium's: it takes 0.6 of OpenSSL's time, and what it refuses beyond it (a
// key or R of small order, a key not in its canonical form) no honest signer makes.
bool verify_with_label(crypto::BytesView public_key, std::string_view label,
                       crypto::BytesView content, crypto::BytesView signature) {
  auto sign_content = two_vectors(protocol_label, label, content);
  // The ok() test comes first because value() may be read only from a successful encoding; input
  // that cannot be encoded counts as not verified.
  return sign_content.ok() &&
         crypto::ed25519_verify_strict(public_key, sign_content.value(), signature);
}

Result<HpkeCiphertext> encrypt_with_label(const CipherSuite& suite, crypto::BytesView public_key,
                                          std::string_view label, crypto::BytesView context,
                                          crypto::BytesView plaintext, base::RandomSource& random) {
  ZELTO_TRY(auto encryption, LabeledEncryption::make(suite, label, context));
  return encryption.seal(public_key, plaintext, random);
}

Result<LabeledEncryption> LabeledEncryption::make(const CipherSuite& suite, std::string_view label,
                                                  crypto::BytesView context) {
  ZELTO_TRY(auto info, two_vectors(protocol_label, label, context));
  // The encoded label and context go in as HPKE's info, and the resulting schedule context is all
  // that is kept of them. The suite is held by address and must outlive the returned object.
  return LabeledEncryption(suite, suite.hpke().key_schedule_context(info));
}

Result<HpkeCiphertext> LabeledEncryption::seal(crypto::BytesView public_key,
                                               crypto::BytesView plaintext,
                                               base::RandomSource& random) const {
  // The empty argument is the associated data: label and context are bound through the schedule
  // context instead.
  auto sealed =
      suite_->hpke().seal_with_schedule(public_key, schedule_context_, {}, plaintext, random);
  if (!sealed.ok()) return fail(from_crypto(sealed.error()));
  return HpkeCiphertext{std::move(sealed.value().enc), std::move(sealed.value().ciphertext)};
}

Result<std::vector<HpkeCiphertext>> LabeledEncryption::seal_each(
    std::span<const crypto::BytesView> public_keys, std::span<const crypto::BytesView> plaintexts,
    base::RandomSource& random) const {
  auto sealed = suite_->hpke().seal_each_with_schedule(public_keys, schedule_context_, {},
                                                       plaintexts, random);
  // One failure fails the whole batch, and no partial list is returned.
  if (!sealed.ok()) return fail(from_crypto(sealed.error()));
  std::vector<HpkeCiphertext> ciphertexts;
  ciphertexts.reserve(sealed.value().size());
  for (hpke::Sealed& one : sealed.value())
    ciphertexts.push_back({std::move(one.enc), std::move(one.ciphertext)});
  return ciphertexts;
}

Result<crypto::SecretBytes> decrypt_with_label(const CipherSuite& suite,
                                               crypto::BytesView private_key,
                                               std::string_view label, crypto::BytesView context,
                                               const HpkeCiphertext& ciphertext) {
  // Label and context must equal the sealer's byte for byte. A difference changes the derived key,
  // so the ciphertext no longer opens.
  ZELTO_TRY(auto info, two_vectors(protocol_label, label, context));
  auto opened =
      suite.hpke().open(ciphertext.kem_output, private_key, info, {}, ciphertext.ciphertext);
  if (!opened.ok()) return fail(from_crypto(opened.error()));
  return std::move(opened.value());
}

Result<crypto::SecretBytes> decrypt_with_label(const CipherSuite& suite,
                                               crypto::BytesView private_key,
                                               crypto::BytesView public_key, std::string_view label,
                                               crypto::BytesView context,
                                               const HpkeCiphertext& ciphertext) {
  ZELTO_TRY(auto info, two_vectors(protocol_label, label, context));
  // The public key must belong to private_key, since HPKE's KEM mixes the recipient's public key
  // into the shared secret and another key would give a different one.
  auto opened = suite.hpke().open(ciphertext.kem_output, private_key, public_key, info, {},
                                  ciphertext.ciphertext);
  if (!opened.ok()) return fail(from_crypto(opened.error()));
  return std::move(opened.value());
}

}  // namespace zelto::mls
