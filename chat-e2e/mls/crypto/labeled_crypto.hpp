#pragma once
// The labelled derivations, signatures and encryptions of RFC 9420 section 5: every use of a key
// names its purpose, so that no value made for one purpose is accepted for another.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/crypto/hkdf.hpp"
#include "chat-e2e/mls/crypto/cipher_suite.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

// Hash(RefHashInput{label, value}); the label is used as given ("MLS 1.0 KeyPackage Reference").
Result<crypto::Bytes> ref_hash(std::string_view label, crypto::BytesView value);

// KDF.Expand(secret, KDFLabel{length, "MLS 1.0 " + label, context}, length).
// A secret expanded more than once is keyed once (crypto::HmacKey) and given as that.
Result<crypto::SecretBytes> expand_with_label(crypto::BytesView secret, std::string_view label,
                                              crypto::BytesView context, std::size_t length);
Result<crypto::SecretBytes> expand_with_label(const crypto::HmacKey& secret, std::string_view label,
                                              crypto::BytesView context, std::size_t length);
// ExpandWithLabel(secret, label, "", Nh).
Result<crypto::SecretBytes> derive_secret(crypto::BytesView secret, std::string_view label);
Result<crypto::SecretBytes> derive_secret(const crypto::HmacKey& secret, std::string_view label);
// ExpandWithLabel(secret, label, uint32 generation, length).
Result<crypto::SecretBytes> derive_tree_secret(const crypto::HmacKey& secret,
                                               std::string_view label, std::uint32_t generation,
                                               std::size_t length);

// What signs, seen without owning it: a key its owner parsed once and keeps (a group's own
// signature key), or the raw 32-byte seed, parsed for the one signature.
class SigningKey {
 public:
  SigningKey(const crypto::Ed25519Key& parsed) : parsed_(&parsed) {}
  SigningKey(crypto::BytesView private_key) : private_key_(private_key) {}
  SigningKey(const crypto::SecretBytes& private_key) : private_key_(private_key) {}
  SigningKey(const crypto::Bytes& private_key) : private_key_(private_key) {}

  Result<crypto::Bytes> sign(crypto::BytesView message) const;

 private:
  const crypto::Ed25519Key* parsed_ = nullptr;
  crypto::BytesView private_key_;
};

// Signature over SignContent{"MLS 1.0 " + label, content}.
Result<crypto::Bytes> sign_with_label(SigningKey key, std::string_view label,
                                      crypto::BytesView content);
bool verify_with_label(crypto::BytesView public_key, std::string_view label,
                       crypto::BytesView content, crypto::BytesView signature);

// SignContent{"MLS 1.0 " + label, content} with the content written into it in place by
// write_content, for a content long enough that copying it counts (a commit's), and where the
// content lies in it.
struct SignContent {
  crypto::Bytes bytes;
  std::size_t content_start = 0;
  crypto::BytesView content() const { return crypto::BytesView(bytes).subspan(content_start); }
};
// The vector "MLS 1.0 " + label.
void write_sign_content_label(WireWriter& writer, std::string_view label);
template <class WriteContent>
Result<SignContent> sign_content_of(std::string_view label, WriteContent&& write_content) {
  WireWriter writer;
  write_sign_content_label(writer, label);
  const std::size_t header_start = writer.bytes().size();
  writer.vector_of(write_content);
  ZELTO_TRY(auto bytes, writer.finish());
  // The header's two top bits give its size: 1, 2 or 4 bytes.
  const std::size_t header_size = std::size_t{1} << (bytes[header_start] >> 6);
  return SignContent{std::move(bytes), header_start + header_size};
}
Result<crypto::Bytes> sign_with_label(SigningKey key, const SignContent& content);
bool verify_with_label(crypto::BytesView public_key, const SignContent& content,
                       crypto::BytesView signature);

struct HpkeCiphertext {
  crypto::Bytes kem_output;
  crypto::Bytes ciphertext;
};

// SealBase(public_key, EncryptContext{"MLS 1.0 " + label, context}, "", plaintext), and its
// opening.
Result<HpkeCiphertext> encrypt_with_label(const CipherSuite& suite, crypto::BytesView public_key,
                                          std::string_view label, crypto::BytesView context,
                                          crypto::BytesView plaintext, base::RandomSource& random);
// EncryptWithLabel to many recipients under one label and context, such as a Welcome's group
// secrets under its encrypted GroupInfo: the context, which can be long, is hashed once for all.
class LabeledEncryption {
 public:
  static Result<LabeledEncryption> make(const CipherSuite& suite, std::string_view label,
                                        crypto::BytesView context);
  Result<HpkeCiphertext> seal(crypto::BytesView public_key, crypto::BytesView plaintext,
                              base::RandomSource& random) const;
  // seal to each key in turn, each its own plaintext, as those calls one after the other would.
  Result<std::vector<HpkeCiphertext>> seal_each(std::span<const crypto::BytesView> public_keys,
                                                std::span<const crypto::BytesView> plaintexts,
                                                base::RandomSource& random) const;

 private:
  LabeledEncryption(const CipherSuite& suite, crypto::Bytes schedule_context)
      : suite_(&suite), schedule_context_(std::move(schedule_context)) {}
  const CipherSuite* suite_;
  crypto::Bytes schedule_context_;
};
Result<crypto::SecretBytes> decrypt_with_label(const CipherSuite& suite,
                                               crypto::BytesView private_key,
                                               std::string_view label, crypto::BytesView context,
                                               const HpkeCiphertext& ciphertext);
// The same for a member that holds the public key of its private one (a tree node's): that key,
// not one derived again, goes into the KEM.
Result<crypto::SecretBytes> decrypt_with_label(const CipherSuite& suite,
                                               crypto::BytesView private_key,
                                               crypto::BytesView public_key, std::string_view label,
                                               crypto::BytesView context,
                                               const HpkeCiphertext& ciphertext);

}  // namespace zelto::mls
