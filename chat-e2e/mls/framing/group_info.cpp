/*
 * Encodes, decodes, signs and verifies a GroupInfo, and packs the external public key into an
 * extension and back. One field list drives reading, writing and signing, so the three cannot
 * drift apart. Signing has to come after the other fields are set, since the signature covers
 * them. Decoding checks only the form: verify_group_info is a separate step.
 */
#include "chat-e2e/mls/framing/group_info.hpp"

#include <utility>

#include "chat-e2e/mls/crypto/labeled_crypto.hpp"
#include "chat-e2e/mls/wire/wire_fields.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"

namespace zelto::mls {
namespace {

// GroupInfoTBS: everything but the signature.
template <class G>  // GroupInfo, or const GroupInfo for writing
auto group_info_tbs_fields(G& g) {
  // This order is both the wire order and the signed order, so a change here alters every
  // signature.
  return wire_fields(nested(g.group_context, write_group_context, read_group_context),
                     nested(g.extensions, write_extensions, read_extensions),
                     opaque(g.confirmation_tag), integer(g.signer));
}

template <class G>
auto group_info_fields(G& g) {
  return followed_by(group_info_tbs_fields(g), opaque(g.signature));
}

Result<crypto::Bytes> group_info_tbs(const GroupInfo& group_info) {
  return encode_value(
      [&](WireWriter& writer) { write_fields(writer, group_info_tbs_fields(group_info)); });
}

}  // namespace

void write_group_info(WireWriter& writer, const GroupInfo& group_info) {
  write_fields(writer, group_info_fields(group_info));
}

GroupInfo read_group_info(WireReader& reader) {
  GroupInfo group_info;
  read_fields(reader, group_info_fields(group_info));
  return group_info;
}

Result<crypto::Bytes> encode_group_info(const GroupInfo& group_info) {
  return encode_value([&](WireWriter& writer) { write_group_info(writer, group_info); });
}

Result<GroupInfo> decode_group_info(crypto::BytesView input) {
  return decode_value(input, read_group_info);
}

Status sign_group_info(GroupInfo& group_info, SigningKey signature_private_key) {
  // The signed bytes leave the signature out, so a value already in that field has no effect.
  ZELTO_TRY(auto tbs, group_info_tbs(group_info));
  ZELTO_TRY(group_info.signature, sign_with_label(signature_private_key, "GroupInfoTBS", tbs));
  return {};
}

Status verify_group_info(const GroupInfo& group_info, crypto::BytesView signer_public_key) {
  ZELTO_TRY(auto tbs, group_info_tbs(group_info));
  // The label has to be the one sign_group_info uses, or no signature verifies.
  if (!verify_with_label(signer_public_key, "GroupInfoTBS", tbs, group_info.signature)) {
    return fail(Error{ErrorCode::bad_signature, "the GroupInfo's signature does not verify"});
  }
  return {};
}

Extension external_pub_extension(crypto::BytesView external_public_key) {
  WireWriter writer;
  // The key is a vector within the extension's data, which external_pub reads back the same way.
  writer.vector(external_public_key);
  return {external_pub_extension_type, writer.bytes()};
}

Result<std::optional<crypto::Bytes>> external_pub(const GroupInfo& group_info) {
  for (const Extension& extension : group_info.extensions) {
    // The first extension of this type decides; later ones are not looked at.
    if (extension.type != external_pub_extension_type) continue;
    ZELTO_TRY(auto key, decode_value(extension.data,
                                     [](WireReader& reader) { return reader.vector_copy(); }));
    return std::optional<crypto::Bytes>(std::move(key));
  }
  // An empty optional in a successful result keeps absence apart from a decoding error.
  return std::optional<crypto::Bytes>();
}

}  // namespace zelto::mls
