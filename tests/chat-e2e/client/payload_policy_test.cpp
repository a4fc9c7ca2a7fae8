/*
 * Runs the payload policy on hand-built payloads and targets, with no state file or group. The
 * target describes the message that a body refers to and is passed in ready-made, so each rule can
 * be tried by changing one of its fields. One test walks a table of bodies against targets; the
 * other shows that ids, sender and the body's own form are judged too. A refusal is matched by its
 * full text, so the reason counts as well as the failure.
 */
#include "chat-e2e/client/payload_policy.hpp"

#include <gtest/gtest.h>

namespace zelto::chat_e2e {
namespace {

constexpr const char* message_id = "00010203-0405-0607-0809-0a0b0c0d0e0f";
// me and my_phone are two devices of one user, and bob is another user. Ownership is decided by
// the user part, which is why a delete from the other device passes.
const std::string me =
    "chat:0f8fad5b-d9cb-469f-a165-70867728950e:7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string my_phone =
    "chat:0f8fad5b-d9cb-469f-a165-70867728950e:00000000-0000-4000-8000-000000000001";
const std::string bob =
    "chat:1b4e28ba-2fa1-11d2-883f-0016d3cca427:00000000-0000-4000-8000-000000000002";
// In milliseconds, and large enough that taking the 30-minute window off this unsigned value does
// not wrap below zero.
constexpr std::uint64_t now = 10'000'000;

Payload with(Body body) {
  Payload p{1, {}, 0, std::move(body)};
  // The id becomes the bytes 0 to 15, which is what message_id spells out. Without this each case
  // would stop at the id check.
  for (std::size_t i = 0; i < p.id.size(); ++i) p.id[i] = static_cast<std::uint8_t>(i);
  return p;
}

// By default an ordinary message: no poll, not deleted, in the same chat, sent at the current
// time.
PolicyTarget message_of(std::string sender, std::uint64_t at = now) {
  return PolicyTarget{std::move(sender), 0, PolicyTarget::Poll::none, at, false, true};
}

// options is the number of choices, and votes count from 0: with 3 options, 2 is the last valid
// vote and 3 is refused.
PolicyTarget poll_of(std::string sender, std::uint64_t options, PolicyTarget::Poll kind) {
  PolicyTarget target = message_of(std::move(sender));
  target.options = options;
  target.poll = kind;
  return target;
}

TEST(PayloadPolicy, each_body_fits_the_message_it_names) {
  // For an edit, a target in another chat gets the same reason as no target at all.
  PolicyTarget other_chat = message_of(me);
  other_chat.same_chat = false;
  PolicyTarget deleted = message_of(me);
  deleted.deleted = true;
  PolicyTarget poll_other_chat = poll_of(me, 3, PolicyTarget::Poll::single);
  poll_other_chat.same_chat = false;
  LinkPreviewBody preview{{}, "https://a.example/", "Title"};
  const EditBody edit{{}, "new"};
  // The window is 1,800,000 ms and includes its edge: a message sent at 8,200,000 can still be
  // edited at 10,000,000, one sent at 8,199,999 cannot. A time after now is refused as well.
  // Reactions have no such limit, as the one to a message sent at 1 shows.
  const struct {
    const char* name;
    Body body;
    std::optional<PolicyTarget> target;
    const char* reason;  // null: passes
    const std::string* sender = &me;
  } cases[] = {
      {"a text with no target", TextBody{"hi"}, std::nullopt, nullptr},
      {"an edit at the window's edge", edit, message_of(me, now - 1'800'000), nullptr},
      {"an edit 1 ms past it", edit, message_of(me, now - 1'800'001),
       "an edit outside the 30-minute window"},
      {"an edit of a message from later", edit, message_of(me, now + 1),
       "an edit outside the 30-minute window"},
      {"an edit of a poll", edit, poll_of(me, 2, PolicyTarget::Poll::single), "an edit of a poll"},
      {"a delete of one's poll", DeleteBody{}, poll_of(me, 2, PolicyTarget::Poll::single), nullptr},
      {"a delete from one's other device", DeleteBody{}, message_of(my_phone), nullptr},
      {"a delete of someone else's", DeleteBody{}, message_of(bob),
       "a delete of someone else's message"},
      {"a delete of a deleted message", DeleteBody{}, deleted, "a delete of a deleted message"},
      {"an edit without the target", edit, std::nullopt,
       "an edit of a message this device does not have"},
      {"an edit of one's own in another chat", edit, other_chat,
       "an edit of a message this device does not have"},
      {"a reaction in another chat", ReactBody{{}, "+", true}, other_chat,
       "a reaction to a message this device does not have"},
      {"a reaction to someone else's, late", ReactBody{{}, "+", true}, message_of(bob, 1), nullptr},
      {"a reaction to a deleted message", ReactBody{{}, "+", true}, deleted,
       "a reaction to a deleted message"},
      {"a vote in another chat", VoteBody{{}, {0}}, poll_other_chat,
       "a vote on a poll in another chat"},
      {"a vote for option 3 of 3", VoteBody{{}, {3}}, poll_of(bob, 3, PolicyTarget::Poll::multi),
       "a vote for an option the poll does not have"},
      {"two choices, single", VoteBody{{}, {0, 1}}, poll_of(bob, 3, PolicyTarget::Poll::single),
       "more than one choice in a single-choice poll"},
      {"two choices, multi", VoteBody{{}, {0, 1}}, poll_of(bob, 3, PolicyTarget::Poll::multi),
       nullptr},
      {"an empty vote", VoteBody{}, poll_of(bob, 3, PolicyTarget::Poll::single), nullptr},
      {"a vote on a message", VoteBody{}, message_of(bob),
       "a vote on something that is not a poll"},
      {"a vote without the poll", VoteBody{}, std::nullopt,
       "a vote on a poll this device does not have"},
      {"a preview of one's own", preview, message_of(me), nullptr},
      {"a preview of someone else's", preview, message_of(bob),
       "a preview of someone else's message"},
      {"a preview of a poll", preview, poll_of(me, 2, PolicyTarget::Poll::multi),
       "a preview of a deleted message, a poll or one in another chat"},
      {"a late preview", preview, message_of(me, now - 1'800'001),
       "a preview outside the 30-minute window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = payload_check_policy(with(c.body), crypto::label_bytes(*c.sender), message_id,
                                        now, c.target);
    if (!c.reason) {
      EXPECT_TRUE(checked.ok()) << checked.error().text();
    } else {
      ASSERT_FALSE(checked.ok());
      // The table holds only the reason, and the prefix common to policy refusals is added here.
      EXPECT_EQ(checked.error().text(), std::string("refused by policy: ") + c.reason);
    }
  }
}

TEST(PayloadPolicy, the_ids_and_the_sender_are_checked_before_the_body) {
  // A delete with no target, yet the errors below speak of the id and the sender, so those are
  // checked first.
  const Payload p = with(DeleteBody{});
  const auto me_bytes = crypto::label_bytes(me);
  // Well formed, but its last byte is 0e where the payload has 0f.
  EXPECT_EQ(
      payload_check_policy(p, me_bytes, "00010203-0405-0607-0809-0a0b0c0d0e0e", now, std::nullopt)
          .error()
          .text(),
      "refused by policy: the payload's id is not the message's id");
  // One digit short, so it fails as a UUID before any comparison of ids.
  EXPECT_EQ(
      payload_check_policy(p, me_bytes, "00010203-0405-0607-0809-0a0b0c0d0e0", now, std::nullopt)
          .error()
          .text(),
      "refused by policy: the message id is not a UUID");
  // This sender has a user part and no device part. It is reported as a bad credential, not as a
  // policy refusal.
  EXPECT_EQ(payload_check_policy(p, crypto::label_bytes(std::string("chat:x")), message_id, now,
                                 std::nullopt)
                .error()
                .text(),
            "bad credential: identity lacks a device id");
  // A single space counts as empty text, and the error is of the malformed kind.
  EXPECT_EQ(payload_check_policy(with(TextBody{" "}), me_bytes, message_id, now, std::nullopt)
                .error()
                .text(),
            "malformed payload: text empty or too long");
}

}  // namespace
}  // namespace zelto::chat_e2e
