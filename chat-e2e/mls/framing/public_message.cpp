/*
 * Turns signed content into a public message and checks one that arrives. protect_public refuses a
 * sender that does not fit its content and adds a membership tag for a member. check_public
 * compares group and epoch, then the sender, the membership tag and last the signature, stopping
 * at the first that fails; unprotect_public hands out the content only after that. Both directions
 * compute the tag over sign content built from the message and a GroupContext, so the membership
 * key and the context passed in must belong to the same epoch.
 */
#include "chat-e2e/mls/framing/public_message.hpp"

#include <string>
#include <utility>

#include "chat-e2e/crypto/constant_time.hpp"
#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::mls {
namespace {

// MAC(membership_key, AuthenticatedContentTBM), the TBS followed by the auth data: the auth
// data goes behind the TBS in its buffer for the MAC and is taken off again, so that the TBS,
// long for a commit, is written once for both the MAC and the signature.
Result<crypto::Bytes> membership_tag(SignContent& tbs, const FramedContentAuthData& auth,
                                     crypto::BytesView membership_key) {
  // The auth data is encoded before the buffer grows, so a failed finish() leaves the TBS as it
  // was. Between the insert and the resize there must be no early return: check_public goes on to
  // verify the signature over this same buffer, and would fail with the auth data still behind it.
  WireWriter writer;
  write_auth_data(writer, auth);
  ZELTO_TRY(auto auth_data, writer.finish());
  const std::size_t tbs_end = tbs.bytes.size();
  tbs.bytes.insert(tbs.bytes.end(), auth_data.begin(), auth_data.end());
  const crypto::SecretBytes tag = crypto::hmac_sha256(membership_key, tbs.content());
  tbs.bytes.resize(tbs_end);
  return crypto::Bytes(tag.begin(), tag.end());
}

// A member passes with a proposal or a commit, new_member_commit with a commit only,
// new_member_proposal and external with a proposal only. Sending and receiving both ask here, so
// the two sides keep the same rule.
Status check_sender(const FramedContent& content) {
  if (content.content_type() == ContentType::application) {
    return fail(
        Error{ErrorCode::wrong_sender, "application data is never sent as a public message"});
  }
  const SenderType sender = content.sender.type;
  const bool commit = content.content_type() == ContentType::commit;
  if (sender == SenderType::new_member_commit && !commit) {
    return fail(Error{ErrorCode::wrong_sender, "a new member's commit sender sent no commit"});
  }
  if ((sender == SenderType::new_member_proposal || sender == SenderType::external) && commit) {
    return fail(Error{ErrorCode::wrong_sender, "only members and joiners commit"});
  }
  return {};
}

}  // namespace

void write_public_message(WireWriter& writer, const PublicMessage& message) {
  write_framed_content(writer, message.content);
  write_auth_data(writer, message.auth);
  // Reader and writer branch on the same sender type, since nothing else on the wire tells whether
  // a tag follows. A member's message without a tag is written with an empty one, which cannot
  // match in check_public.
  if (message.content.sender.type == SenderType::member) {
    writer.vector(message.membership_tag.value_or(crypto::Bytes{}));
  }
}

PublicMessage read_public_message(WireReader& reader) {
  PublicMessage message;
  message.content = read_framed_content(reader);
  // The layout of the auth data depends on the content type, which means nothing after a failed
  // read. The caller learns of the failure from the reader, not from the message returned.
  if (!reader.ok()) return message;
  message.auth = read_auth_data(reader, message.content.content_type());
  if (message.content.sender.type == SenderType::member) {
    message.membership_tag = reader.vector_copy();
  }
  return message;
}

Status check_group_and_epoch(crypto::BytesView group_id, std::uint64_t epoch,
                             const GroupContext& context) {
  // Both ends are given, so lengths count too: an id that is only a prefix of the group's does not
  // match. The group comes before the epoch because Group::decrypt takes wrong_epoch to mean the
  // right group, and only then looks through its past epochs.
  if (!std::equal(group_id.begin(), group_id.end(), context.group_id.begin(),
                  context.group_id.end())) {
    return fail(Error{ErrorCode::wrong_group, "the message is for another group"});
  }
  if (epoch != context.epoch) {
    return fail(Error{ErrorCode::wrong_epoch, "the message is for epoch " + std::to_string(epoch) +
                                                  ", the group is at epoch " +
                                                  std::to_string(context.epoch)});
  }
  return {};
}

Result<PublicMessage> protect_public(const AuthenticatedContent& content,
                                     crypto::BytesView membership_key,
                                     const GroupContext& context) {
  // The wire format is part of what was signed, so a signature made for a private message would
  // not verify here.
  if (content.wire_format != WireFormat::public_message) {
    return fail(Error{ErrorCode::unknown_value, "the content was signed for another wire format"});
  }
  ZELTO_TRY_VOID(check_sender(content.content));
  PublicMessage message{content.content, content.auth, std::nullopt};
  if (content.content.sender.type == SenderType::member) {
    ZELTO_TRY(auto tbs,
              framed_content_sign_content(WireFormat::public_message, content.content, context));
    ZELTO_TRY(message.membership_tag, membership_tag(tbs, content.auth, membership_key));
  }
  return message;
}

Status check_public(const PublicMessage& message, crypto::BytesView membership_key,
                    const GroupContext& context, const SignatureKeyOf& signature_key_of,
                    SignContent* checked) {
  const FramedContent& content = message.content;
  ZELTO_TRY_VOID(check_group_and_epoch(content.group_id, content.epoch, context));
  ZELTO_TRY_VOID(check_sender(content));
  ZELTO_TRY(auto tbs, framed_content_sign_content(WireFormat::public_message, content, context));
  if (content.sender.type == SenderType::member) {
    ZELTO_TRY(auto expected, membership_tag(tbs, message.auth, membership_key));
    if (!message.membership_tag ||
        !crypto::constant_time_equal(expected, *message.membership_tag)) {
      return fail(
          Error{ErrorCode::bad_membership_tag, "the message's membership tag does not match"});
    }
  }
  ZELTO_TRY(auto key, signature_key_of(content));
  ZELTO_TRY_VOID(verify_content_signature(tbs, key, message.auth.signature));
  // Reached only when every check has passed; on an error `checked` keeps what it held.
  if (checked) *checked = std::move(tbs);
  return {};
}

Result<AuthenticatedContent> unprotect_public(const PublicMessage& message,
                                              crypto::BytesView membership_key,
                                              const GroupContext& context,
                                              const SignatureKeyOf& signature_key_of) {
  ZELTO_TRY_VOID(check_public(message, membership_key, context, signature_key_of));
  return AuthenticatedContent{WireFormat::public_message, message.content, message.auth};
}

}  // namespace zelto::mls
