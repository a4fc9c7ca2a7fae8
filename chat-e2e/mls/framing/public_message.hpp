#pragma once
// PublicMessage (RFC 9420 section 6.2): signed content in the clear; a member's message also
// carries a membership tag under the epoch's membership key, which shows it came from inside the
// group.

#include <functional>
#include <optional>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/framing/framed_content.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

struct PublicMessage {
  FramedContent content;
  FramedContentAuthData auth;
  std::optional<crypto::Bytes> membership_tag;  // member senders only

  bool operator==(const PublicMessage&) const = default;
};

void write_public_message(WireWriter& writer, const PublicMessage& message);
PublicMessage read_public_message(WireReader& reader);

// The signature key of the sender of some content: a member's from the ratchet tree, a new
// member's from the content itself. An error when there is none.
using SignatureKeyOf = std::function<Result<crypto::Bytes>(const FramedContent&)>;

// The content signed for the public_message wire format, with its membership tag when the
// sender is a member. Application data is never sent in the clear.
Result<PublicMessage> protect_public(const AuthenticatedContent& content,
                                     crypto::BytesView membership_key, const GroupContext& context);
// Whether the message is for this group and epoch, its membership tag matches and its signature
// verifies; the sign content it checked goes to `checked` when one is given.
Status check_public(const PublicMessage& message, crypto::BytesView membership_key,
                    const GroupContext& context, const SignatureKeyOf& signature_key_of,
                    SignContent* checked = nullptr);
// The content, once those checks pass.
Result<AuthenticatedContent> unprotect_public(const PublicMessage& message,
                                              crypto::BytesView membership_key,
                                              const GroupContext& context,
                                              const SignatureKeyOf& signature_key_of);

// wrong_group or wrong_epoch unless the content belongs to the context's group and epoch.
Status check_group_and_epoch(crypto::BytesView group_id, std::uint64_t epoch,
                             const GroupContext& context);

}  // namespace zelto::mls
