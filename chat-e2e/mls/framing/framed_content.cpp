/*
 * Encodes, decodes, signs and verifies framed MLS content. The content is written once into the
 * to-be-signed form, with protocol version and wire format in front and, for some senders, the
 * group context behind, and once into the authenticated form that proposal references hash.
 * Readers do not stop at the first bad field: they go on with the reader in its failed state, and
 * decoding reports the error at finish().
 */
#include "chat-e2e/mls/framing/framed_content.hpp"

#include <utility>

#include "base/overloaded.hpp"
#include "chat-e2e/mls/crypto/labeled_crypto.hpp"

namespace zelto::mls {

// The type is taken from the alternative that body holds rather than stored beside it, so the two
// cannot disagree.
ContentType FramedContent::content_type() const {
  return std::visit(base::Overloaded{
                        [](const ApplicationData&) { return ContentType::application; },
                        [](const Proposal&) { return ContentType::proposal; },
                        [](const Commit&) { return ContentType::commit; },
                    },
                    body);
}

void write_sender(WireWriter& writer, const Sender& sender) {
  writer.u8(static_cast<std::uint8_t>(sender.type));
  // The other sender types have no index on the wire: a member at leaf 5 takes 1 + 4 bytes, a
  // new_member_commit just 1. read_sender must branch in the same way or the fields after it
  // shift.
  if (sender.type == SenderType::member || sender.type == SenderType::external) {
    writer.u32(sender.index);
  }
}

Sender read_sender(WireReader& reader) {
  Sender sender;
  sender.type = static_cast<SenderType>(reader.u8_of({1, 2, 3, 4}, "sender type"));
  if (sender.type == SenderType::member || sender.type == SenderType::external) {
    sender.index = reader.u32();
  }
  return sender;
}

void write_content_body(WireWriter& writer, const FramedContent& content) {
  std::visit(base::Overloaded{
                 [&](const ApplicationData& application) { writer.vector(application.data); },
                 [&](const Proposal& proposal) { write_proposal(writer, proposal); },
                 [&](const Commit& commit) { write_commit(writer, commit); },
             },
             content.body);
}

// The type must be one of the three cases; for another value the body is left as it was.
void read_content_body(WireReader& reader, ContentType type, FramedContent& content) {
  switch (type) {
    case ContentType::application:
      content.body = ApplicationData{reader.vector_copy()};
      return;
    case ContentType::proposal:
      content.body = read_proposal(reader);
      return;
    case ContentType::commit:
      content.body = read_commit(reader);
      return;
  }
}

void write_framed_content(WireWriter& writer, const FramedContent& content) {
  writer.vector(content.group_id);
  writer.u64(content.epoch);
  write_sender(writer, content.sender);
  writer.vector(content.authenticated_data);
  writer.u8(static_cast<std::uint8_t>(content.content_type()));
  write_content_body(writer, content);
}

FramedContent read_framed_content(WireReader& reader) {
  FramedContent content;
  content.group_id = reader.vector_copy();
  content.epoch = reader.u64();
  content.sender = read_sender(reader);
  content.authenticated_data = reader.vector_copy();
  const auto type = static_cast<ContentType>(reader.u8_of({1, 2, 3}, "content type"));
  // After a failed read the type may match no enumerator, so the body is read only while the
  // reader is still good.
  if (reader.ok()) read_content_body(reader, type, content);
  return content;
}

void write_auth_data(WireWriter& writer, const FramedContentAuthData& auth) {
  writer.vector(auth.signature);
  // No presence byte marks the tag. The reader tells from the content type whether one follows,
  // which is why check_auth_shape runs before an encoding is made.
  if (auth.confirmation_tag) writer.vector(*auth.confirmation_tag);
}

FramedContentAuthData read_auth_data(WireReader& reader, ContentType type) {
  FramedContentAuthData auth;
  auth.signature = reader.vector_copy();
  if (type == ContentType::commit) auth.confirmation_tag = reader.vector_copy();
  return auth;
}

WireFormat read_content_wire_format(WireReader& reader) {
  return static_cast<WireFormat>(reader.u16_of({1, 2}, "wire format of framed content"));
}

namespace {

void write_authenticated_content(WireWriter& writer, AuthenticatedContentView content) {
  writer.u16(static_cast<std::uint16_t>(content.wire_format));
  write_framed_content(writer, content.content);
  write_auth_data(writer, content.auth);
}

// A commit without a confirmation tag, or other content with one, has no encoding.
Status check_auth_shape(const FramedContent& content, const FramedContentAuthData& auth) {
  const bool is_commit = content.content_type() == ContentType::commit;
  if (is_commit != auth.confirmation_tag.has_value()) {
    return fail(Error{ErrorCode::unknown_value, is_commit
                                                    ? "a commit needs a confirmation tag"
                                                    : "only a commit has a confirmation tag"});
  }
  return {};
}

// These senders' signatures also cover the group context, which ties them to one state of the
// group. For the other types the signed bytes end with the content.
bool signs_with_group_context(SenderType type) {
  return type == SenderType::member || type == SenderType::new_member_commit;
}

}  // namespace

Result<crypto::Bytes> encode_authenticated_content(AuthenticatedContentView content) {
  ZELTO_TRY_VOID(check_auth_shape(content.content, content.auth));
  WireWriter writer;
  write_authenticated_content(writer, content);
  return writer.finish();
}

Result<AuthenticatedContent> decode_authenticated_content(crypto::BytesView input) {
  WireReader reader(input);
  AuthenticatedContent content;
  content.wire_format = read_content_wire_format(reader);
  content.content = read_framed_content(reader);
  // content_type() reflects the body just read, so after a failed read it would describe a default
  // body; the check avoids choosing the auth layout from that.
  if (reader.ok()) content.auth = read_auth_data(reader, content.content.content_type());
  ZELTO_TRY_VOID(reader.finish());
  return content;
}

namespace {

void write_framed_content_tbs(WireWriter& writer, WireFormat wire_format,
                              const FramedContent& content, const GroupContext& context) {
  writer.u16(protocol_version_mls10);
  writer.u16(static_cast<std::uint16_t>(wire_format));
  write_framed_content(writer, content);
  if (signs_with_group_context(content.sender.type)) write_group_context(writer, context);
}

}  // namespace

Result<crypto::Bytes> framed_content_tbs(WireFormat wire_format, const FramedContent& content,
                                         const GroupContext& context) {
  WireWriter writer;
  write_framed_content_tbs(writer, wire_format, content, context);
  return writer.finish();
}

Result<SignContent> framed_content_sign_content(WireFormat wire_format,
                                                const FramedContent& content,
                                                const GroupContext& context) {
  // The content is written straight into the labelled buffer, so a long commit is not encoded
  // first and then copied behind the label.
  return sign_content_of("FramedContentTBS", [&](WireWriter& writer) {
    write_framed_content_tbs(writer, wire_format, content, context);
  });
}

// The TBS is the protocol version, then wire format and content, then the group context for the
// senders that sign with it.
Result<crypto::BytesView> framed_content_in_tbs(const SignContent& tbs,
                                                const FramedContent& content,
                                                const GroupContext& context) {
  // The context is encoded again only to learn its size, which is then counted off the end of the
  // TBS. The content and context must therefore be the ones the TBS was made from.
  std::size_t context_size = 0;
  if (signs_with_group_context(content.sender.type)) {
    ZELTO_TRY(auto encoded_context, encode_group_context(context));
    context_size = encoded_context.size();
  }
  const crypto::BytesView whole = tbs.content();
  constexpr std::size_t version_size = 2;
  // Without this check the subtraction below could wrap around. With a TBS of 300 bytes and a
  // context of 120, the result is the 178 bytes from offset 2. It is a view into tbs, which has to
  // outlive it.
  if (whole.size() < version_size + context_size)
    return fail(Error{ErrorCode::unknown_value, "the content is not in this TBS"});
  return whole.subspan(version_size, whole.size() - version_size - context_size);
}

Result<AuthenticatedContent> sign_content(WireFormat wire_format, FramedContent content,
                                          SigningKey signature_private_key,
                                          const GroupContext& context,
                                          std::optional<crypto::Bytes> confirmation_tag) {
  // The TBS must be built before content is moved into the result below.
  ZELTO_TRY(auto tbs, framed_content_sign_content(wire_format, content, context));
  ZELTO_TRY(auto signature, sign_with_label(signature_private_key, tbs));
  AuthenticatedContent signed_content{
      wire_format, std::move(content),
      FramedContentAuthData{std::move(signature), std::move(confirmation_tag)}};
  // Only the tag's presence is checked, not its value, so a commit can be signed with an empty tag
  // that the caller fills in later. The signature does not cover the tag.
  ZELTO_TRY_VOID(check_auth_shape(signed_content.content, signed_content.auth));
  return signed_content;
}

Status verify_content(const AuthenticatedContent& content, crypto::BytesView signature_public_key,
                      const GroupContext& context) {
  // The signed bytes are rebuilt from the decoded content, so the context must be the one the
  // sender signed under; another epoch's context makes a member's signature fail.
  ZELTO_TRY(auto tbs, framed_content_sign_content(content.wire_format, content.content, context));
  return verify_content_signature(tbs, signature_public_key, content.auth.signature);
}

// For a caller that already holds the TBS, which then need not be encoded a second time.
Status verify_content_signature(const SignContent& tbs, crypto::BytesView signature_public_key,
                                crypto::BytesView signature) {
  if (!verify_with_label(signature_public_key, tbs, signature)) {
    return fail(Error{ErrorCode::bad_signature, "the message's signature does not verify"});
  }
  return {};
}

Result<crypto::Bytes> proposal_ref(AuthenticatedContentView proposal) {
  // The reference covers the whole authenticated encoding, signature included, so the same
  // proposal signed by another sender has a different reference.
  ZELTO_TRY(auto encoded, encode_authenticated_content(proposal));
  return ref_hash("MLS 1.0 Proposal Reference", encoded);
}

}  // namespace zelto::mls
