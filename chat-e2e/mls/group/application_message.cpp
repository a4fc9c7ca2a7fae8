// Application messages: signed by their sender, encrypted under the next key of its leaf's
// application ratchet, and opened by the others in the epoch they were sent in, the current one
// or one of the few kept before it.

#include "chat-e2e/mls/framing/private_message.hpp"
#include "chat-e2e/mls/framing/public_message.hpp"
#include "chat-e2e/mls/group/group.hpp"

namespace zelto::mls {
namespace {

Result<ReceivedApplicationMessage> received(const AuthenticatedContent& content) {
  const auto* data = std::get_if<ApplicationData>(&content.content.body);
  if (!data) return fail(Error{ErrorCode::wrong_sender, "the message holds no application data"});
  return ReceivedApplicationMessage{content.content.sender.index, content.content.epoch,
                                    content.content.authenticated_data, data->data};
}

}  // namespace

Result<MLSMessage> Group::encrypt(crypto::BytesView data, crypto::BytesView authenticated_data,
                                  base::RandomSource& random) {
  if (removed_) return fail(Error{ErrorCode::unknown_member, "this member was removed"});
  FramedContent content{state_.context.group_id, state_.context.epoch,
                        Sender{SenderType::member, own_leaf_},
                        crypto::Bytes(authenticated_data.begin(), authenticated_data.end()),
                        ApplicationData{crypto::Bytes(data.begin(), data.end())}};
  ZELTO_TRY(auto signed_content, sign_content(WireFormat::private_message, std::move(content),
                                              signing_key(), state_.context));
  ZELTO_TRY(auto message, protect_private(signed_content, state_.secrets.sender_data_secret,
                                          *secret_tree_, config_.padding_bytes, random));
  return MLSMessage{std::move(message)};
}

// One's own messages come back from the server too. Their keys were deleted once used, so they
// are told apart by their sender rather than refused as a key used twice.
Status Group::refuse_own(const PrivateMessage& message,
                         crypto::BytesView sender_data_secret) const {
  auto sender = private_message_sender(message, sender_data_secret);
  if (sender.ok() && sender.value() == own_leaf_)
    return fail(Error{ErrorCode::own_message, "the message is one this member sent"});
  return {};
}

Result<ReceivedApplicationMessage> Group::decrypt(const MLSMessage& message) {
  const auto* private_message = std::get_if<PrivateMessage>(&message.body);
  if (!private_message)
    return fail(Error{ErrorCode::wrong_sender, "application messages come as private messages"});
  if (private_message->content_type != ContentType::application)
    return fail(Error{ErrorCode::wrong_sender, "the message holds no application data"});
  if (auto status =
          check_group_and_epoch(private_message->group_id, private_message->epoch, state_.context);
      status.ok()) {
    ZELTO_TRY_VOID(refuse_own(*private_message, state_.secrets.sender_data_secret));
    ZELTO_TRY(auto content, open_private(*private_message, state_.secrets.sender_data_secret,
                                         *secret_tree_, state_.context, member_signature_key()));
    return received(content);
  } else if (status.error().code != ErrorCode::wrong_epoch) {
    return fail(std::move(status).error());
  }

  for (PastEpoch& past : past_epochs_) {
    if (past.context.epoch != private_message->epoch) continue;
    ZELTO_TRY_VOID(refuse_own(*private_message, past.sender_data_secret));
    // A member removed since sent it as no member of the group it is now.
    const RatchetTree& tree = state_.tree;
    ZELTO_TRY(
        auto content,
        open_private(*private_message, past.sender_data_secret, past.secret_tree, past.context,
                     [&past, &tree](const FramedContent& framed) -> Result<crypto::Bytes> {
                       const std::uint32_t leaf = framed.sender.index;
                       const crypto::Bytes* key = past.signature_key(leaf);
                       if (framed.sender.type != SenderType::member || !key ||
                           leaf >= tree.leaf_count() || !tree.leaf(leaf) ||
                           tree.leaf(leaf)->signature_key != *key)
                         return fail(Error{ErrorCode::unknown_member,
                                           "no member at leaf " + std::to_string(leaf)});
                       return *key;
                     }));
    return received(content);
  }
  return fail(Error{ErrorCode::wrong_epoch, "the message is of an epoch no longer kept"});
}

}  // namespace zelto::mls
