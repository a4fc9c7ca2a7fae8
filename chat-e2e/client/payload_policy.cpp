/*
 * Decides whether one payload may act on the local history and answers with an error for the first
 * rule it breaks. payload_check_policy checks the payload's form and its id, parses the sender,
 * and only then lets std::visit pick the BodyPolicy overload for the body's type. The overloads
 * read the sender, the time and the target's facts and change nothing. Their order of tests
 * matters: the target's presence comes first, because the later tests dereference it.
 */
#include "chat-e2e/client/payload_policy.hpp"

#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/formats/payload_validate.hpp"

namespace zelto::chat_e2e {
namespace {

// Thirty minutes in milliseconds: 30 * 60 * 1000. The comparison below is strict, so a target
// exactly 1,800,000 ms old is still inside the window and one of 1,800,001 ms is not.
constexpr std::uint64_t edit_window_ms = 1'800'000;

E2eError refuse(std::string reason) { return E2eError::policy_refusal(std::move(reason)); }

// A target later than now wraps to a huge difference, outside the window too.
bool outside_window(std::uint64_t now, std::uint64_t at) { return now - at > edit_window_ms; }

struct BodyPolicy {
  const DeviceIdentity& sender;
  std::uint64_t now;
  const std::optional<PolicyTarget>& target;

  // Callers must have checked that a target is present, since the optional is dereferenced as it
  // is. A stored sender text that does not parse fails the whole check.
  E2eResult<DeviceIdentity> target_sender() const {
    return identity_parse(crypto::label_bytes(target->sender));
  }

  E2eStatus edit_or_delete(const std::string& label, bool is_edit) const {
    if (!target || !target->same_chat)
      return fail(refuse(label + " of a message this device does not have"));
    ZELTO_TRY(auto author, target_sender());
    // Compares users, not devices, so a message sent from one device can be edited or deleted from
    // another device of the same user.
    if (author.user_id() != sender.user_id())
      return fail(refuse(label + " of someone else's message"));
    if (target->deleted) return fail(refuse(label + " of a deleted message"));
    if (is_edit && target->poll != PolicyTarget::Poll::none)
      return fail(refuse("an edit of a poll"));
    if (outside_window(now, target->at))
      return fail(refuse(label + " outside the 30-minute window"));
    return {};
  }

  E2eStatus operator()(const TextBody&) const { return {}; }
  E2eStatus operator()(const FilesBody&) const { return {}; }
  E2eStatus operator()(const PollBody&) const { return {}; }
  E2eStatus operator()(const EditBody&) const { return edit_or_delete("an edit", true); }
  E2eStatus operator()(const DeleteBody&) const { return edit_or_delete("a delete", false); }
  // Neither the author nor the age of the target counts here: a reaction may come from another
  // user and at a later time.
  E2eStatus operator()(const ReactBody&) const {
    if (!target || !target->same_chat)
      return fail(refuse("a reaction to a message this device does not have"));
    if (target->deleted) return fail(refuse("a reaction to a deleted message"));
    return {};
  }
  E2eStatus operator()(const VoteBody& vote) const {
    if (!target) return fail(refuse("a vote on a poll this device does not have"));
    if (target->deleted) return fail(refuse("a vote on a deleted poll"));
    if (!target->same_chat) return fail(refuse("a vote on a poll in another chat"));
    if (target->poll == PolicyTarget::Poll::none)
      return fail(refuse("a vote on something that is not a poll"));
    // Choices count from zero: with 3 options, 0 to 2 pass and 3 is refused. An empty list passes
    // this loop and the single-choice test after it.
    for (std::uint8_t choice : vote.choices) {
      if (choice >= target->options)
        return fail(refuse("a vote for an option the poll does not have"));
    }
    if (target->poll == PolicyTarget::Poll::single && vote.choices.size() >= 2) {
      return fail(refuse("more than one choice in a single-choice poll"));
    }
    return {};
  }
  E2eStatus operator()(const LinkPreviewBody&) const {
    if (!target) return fail(refuse("a preview of a message this device does not have"));
    ZELTO_TRY(auto author, target_sender());
    if (author.user_id() != sender.user_id())
      return fail(refuse("a preview of someone else's message"));
    if (target->deleted || !target->same_chat || target->poll != PolicyTarget::Poll::none) {
      return fail(refuse("a preview of a deleted message, a poll or one in another chat"));
    }
    if (outside_window(now, target->at))
      return fail(refuse("a preview outside the 30-minute window"));
    return {};
  }
};

}  // namespace

E2eStatus payload_check_policy(const Payload& payload, crypto::BytesView sender_identity,
                               std::string_view message_id, std::uint64_t now,
                               const std::optional<PolicyTarget>& target) {
  ZELTO_TRY_VOID(payload_validate(payload));
  auto id = uuid_to_bytes(message_id);
  if (!id.ok()) return fail(refuse("the message id is not a UUID"));
  if (id.value() != payload.id) return fail(refuse("the payload's id is not the message's id"));
  ZELTO_TRY(auto sender, identity_parse(sender_identity));
  return std::visit(BodyPolicy{sender, now, target}, payload.b);
}

}  // namespace zelto::chat_e2e
