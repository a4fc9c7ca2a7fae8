/*
 * Writes, reads, signs and hashes key packages from one description of their fields. The same
 * lists serve reader and writer, so the two directions cannot drift apart. The signed part is a
 * list of its own, which the full form extends by the signature; signing and verifying encode that
 * part afresh from the struct.
 */
#include "chat-e2e/mls/key_packages/key_package.hpp"

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

constexpr std::string_view key_package_label = "KeyPackageTBS";

// KeyPackageTBS: everything but the signature.
template <class K>  // KeyPackageIn, or const KeyPackageIn for writing
auto key_package_tbs_fields(K& k) {
  // The order here is the wire order: moving a field changes the encoding, and with it signatures
  // and references already made.
  return wire_fields(integer(k.version), integer(k.cipher_suite), opaque(k.init_key),
                     nested(k.leaf_node, write_leaf_node, read_leaf_node),
                     nested(k.extensions, write_extensions, read_extensions));
}

template <class K>
auto key_package_fields(K& k) {
  return followed_by(key_package_tbs_fields(k), opaque(k.signature));
}

}  // namespace

void write_key_package(WireWriter& writer, const KeyPackageIn& key_package) {
  write_fields(writer, key_package_fields(key_package));
}

KeyPackageIn read_key_package(WireReader& reader) {
  KeyPackageIn key_package;
  read_fields(reader, key_package_fields(key_package));
  return key_package;
}

Result<crypto::Bytes> encode_key_package(const KeyPackageIn& key_package) {
  return encode_value([&](WireWriter& writer) { write_key_package(writer, key_package); });
}

Result<KeyPackageIn> decode_key_package(crypto::BytesView input) {
  return decode_value(input, read_key_package);
}

Result<crypto::Bytes> key_package_tbs(const KeyPackageIn& key_package) {
  return encode_value(
      [&](WireWriter& writer) { write_fields(writer, key_package_tbs_fields(key_package)); });
}

Status sign_key_package(KeyPackageIn& key_package, SigningKey signature_private_key) {
  ZELTO_TRY(auto tbs, key_package_tbs(key_package));
  // The leaf has to be complete, its own signature included, before this runs, because the signed
  // bytes contain it.
  ZELTO_TRY(key_package.signature, sign_with_label(signature_private_key, key_package_label, tbs));
  return {};
}

Status verify_key_package_signature(const KeyPackageIn& key_package) {
  ZELTO_TRY(auto tbs, key_package_tbs(key_package));
  // The key comes from the package itself, so success shows that the holder of the leaf's key made
  // it, not who that holder is.
  if (!verify_with_label(key_package.leaf_node.signature_key, key_package_label, tbs,
                         key_package.signature)) {
    return fail(Error{ErrorCode::bad_signature, "a key package's signature does not verify"});
  }
  return {};
}

Result<crypto::Bytes> key_package_ref(const KeyPackageIn& key_package) {
  // The reference hashes the signature too, so it is taken after signing; signing anew with other
  // content gives another reference.
  ZELTO_TRY(auto encoded, encode_key_package(key_package));
  return ref_hash("MLS 1.0 KeyPackage Reference", encoded);
}

}  // namespace zelto::mls
