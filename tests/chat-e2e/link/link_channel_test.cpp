// The frame channel: frames open once, in order, only in the other direction and only as sealed;
// the inner messages are read strictly; an end frame ends sealing on its side.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chat-e2e/formats/link_channel.hpp"
#include "chat-e2e/link/linked_pair.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::chat_e2e {
namespace {

using crypto::Bytes;

// ASSERT_TRUE cannot be used in a function that returns a value, so a failed seal is recorded with
// EXPECT_TRUE and an empty frame is returned; the test carries on with that.
Bytes seal(LinkChannel& channel, std::uint8_t kind, Bytes plaintext) {
  auto frame = link_frame_seal(channel, kind, plaintext);
  EXPECT_TRUE(frame.ok()) << frame.error().text();
  return frame.ok() ? frame.value() : Bytes{};
}

// Takes the frame by value, so the caller's good frame stays intact and can still be opened later.
// The mask is XORed in: 16 ^ 18 is 2, which turns a first byte of 16 into 18.
Bytes changed(Bytes frame, std::size_t at, std::uint8_t mask = 0x01) {
  frame[at] ^= mask;
  return frame;
}

TEST(LinkChannel, refuses_frames_that_are_not_the_next_one_as_sealed) {
  struct Case {
    const char* name;
    // The frame the new device receives, made from the old device's channel and a good frame
    // sealed there at counter 0 with the plaintext {3, 'x'}.
    std::function<Bytes(LinkChannel& old_device, const Bytes& good)> frame;
    std::string refusal;
  };
  // Shared by the cases whose form and counter are accepted but whose contents do not authenticate
  // under the receiver's key.
  const std::string failed = "link: a frame failed to decrypt";
  // The offsets follow the frame layout: kind at byte 0, an 8-byte big-endian counter at 1 to 8,
  // the ciphertext from 9, then a 16-byte tag. The good frame is 1 + 8 + 2 + 16 = 27 bytes.
  // Flipping the low bit of byte 1 therefore reads as 2^56, and of byte 8 as 1. The refusals also
  // pin the order of checks: length and kind, then counter, then decryption. Kind 17 is well
  // formed, so its failure shows that the kind is authenticated too.
  const std::vector<Case> cases = {
      {"24 bytes", [](LinkChannel&, const Bytes& g) { return Bytes(g.begin(), g.begin() + 24); },
       "malformed link frame: 24"},
      {"empty", [](LinkChannel&, const Bytes&) { return Bytes{}; }, "malformed link frame: 0"},
      {"kind 18", [](LinkChannel&, const Bytes& g) { return changed(g, 0, 16 ^ 18); },
       "malformed link frame: 27"},
      {"kind 15", [](LinkChannel&, const Bytes& g) { return changed(g, 0, 16 ^ 15); },
       "malformed link frame: 27"},
      {"kind 16 made 17", [](LinkChannel&, const Bytes& g) { return changed(g, 0); }, failed},
      {"the counter's high byte", [](LinkChannel&, const Bytes& g) { return changed(g, 1); },
       "link: frame 72057594037927936 came when 0 was due"},
      {"the counter's low byte", [](LinkChannel&, const Bytes& g) { return changed(g, 8); },
       "link: frame 1 came when 0 was due"},
      {"a ciphertext byte", [](LinkChannel&, const Bytes& g) { return changed(g, 9); }, failed},
      {"the last ciphertext byte", [](LinkChannel&, const Bytes& g) { return changed(g, 10); },
       failed},
      {"a tag byte", [](LinkChannel&, const Bytes& g) { return changed(g, 11); }, failed},
      {"the last tag byte", [](LinkChannel&, const Bytes& g) { return changed(g, g.size() - 1); },
       failed},
      {"one byte more",
       [](LinkChannel&, const Bytes& g) {
         // A 28-byte frame is still well formed, since the plaintext length is not fixed; it is
         // the authentication that fails.
         Bytes longer = g;
         longer.push_back(0);
         return longer;
       },
       failed},
      {"a later frame first",
       [](LinkChannel& old_device, const Bytes&) {
         // The good frame already took counter 0 on this channel, so this one carries 1. It is
         // genuine in every other way, and only its order is wrong.
         return seal(old_device, link_frame_message, {3, 'y'});
       },
       "link: frame 1 came when 0 was due"},
      {"a frame of the new device's own direction",
       [](LinkChannel&, const Bytes&) {
         // The same link, sealed by the new device at counter 0: under the key the old device
         // opens with, not the one the new device opens with.
         test::LinkedPair other = test::linked_pair();
         return seal(other.new_device, link_frame_message, {3, 'x'});
       },
       failed},
      {"a frame of another link at the same counter",
       [](LinkChannel&, const Bytes&) {
         // A complete second handshake with the same code and context but other randomness. It
         // shows that the keys depend on the handshake's fresh values and not on the code alone.
         // The handshake and then the keys are moved along, so each can be used for one step only.
         base::SeededRandom random(99);
         auto started = link_start("482913", test::link_context, random).value();
         auto answered = link_answer("482913", test::link_context, started.message, random).value();
         auto accepted = link_answer_accept(std::move(started.handshake), answered.message).value();
         auto stranger =
             link_confirmation_check(std::move(answered.keys), accepted.confirmation).value();
         return seal(stranger, link_frame_message, {3, 'x'});
       },
       failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LinkedPair pair = test::linked_pair();
    // Every case needs a new pair because the channels carry counters. Sealing the good frame
    // before the case builds its own gives the good one counter 0.
    const Bytes good = seal(pair.old_device, link_frame_message, {3, 'x'});
    auto refused = link_frame_open(pair.new_device, c.frame(pair.old_device, good));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), c.refusal);
    // Nothing moved: the good frame still opens as the one due.
    EXPECT_EQ(pair.new_device.recv_counter(), 0u);
    // A refusal must not use up the counter or disturb the key; otherwise one bad frame would stop
    // the genuine one from being accepted.
    auto opened = link_frame_open(pair.new_device, good);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    EXPECT_EQ(pair.new_device.recv_counter(), 1u);
  }
}

TEST(LinkChannel, a_frame_opens_once) {
  test::LinkedPair pair = test::linked_pair();
  const Bytes frame = link_frame_send(pair.old_device, LinkJoinDone{}).value();
  ASSERT_TRUE(link_frame_open(pair.new_device, frame).ok());
  // The repeat is turned away by its counter: the first opening moved the receiver on to 1, while
  // these bytes still carry 0.
  auto again = link_frame_open(pair.new_device, frame);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().text(), "link: frame 0 came when 1 was due");
}

TEST(LinkChannel, reads_inner_messages_strictly_and_counts_the_frame_either_way) {
  const Bytes seed =
      zelto::test::from_hex("202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f");
  // The first plaintext byte tells the messages apart: 1 is an account seed, 2 a join notice and 3
  // data. A valid seed message is therefore 33 bytes, and the lengths in the refusals count this
  // byte, so a 31-byte seed is reported as 32.
  Bytes seed_plaintext{1};
  seed_plaintext.insert(seed_plaintext.end(), seed.begin(), seed.end());
  Bytes long_seed = seed_plaintext;
  long_seed.push_back(0);
  struct Case {
    const char* name;
    std::uint8_t kind;
    Bytes plaintext;
    std::string refusal;  // empty: it opens
  };
  // Data may be empty, so {3} opens, while a join notice and an end must have nothing after them.
  // An end has no type byte at all; its frame kind already identifies it.
  const std::vector<Case> cases = {
      {"an empty message (a 25-byte frame)", link_frame_message, {}, "malformed link message: 0"},
      {"an unknown first byte", link_frame_message, {4}, "malformed link message: 1"},
      {"a zero first byte", link_frame_message, {0, 1, 2}, "malformed link message: 3"},
      {"an account seed of 31 bytes", link_frame_message,
       Bytes(seed_plaintext.begin(), seed_plaintext.end() - 1), "malformed link message: 32"},
      {"an account seed of 33 bytes", link_frame_message, long_seed, "malformed link message: 34"},
      {"a join notice with a byte more", link_frame_message, {2, 0}, "malformed link message: 2"},
      {"an end with content", link_frame_end, {0}, "malformed link end: 1"},
      {"an account seed", link_frame_message, seed_plaintext, ""},
      {"a join notice", link_frame_message, {2}, ""},
      {"empty data", link_frame_message, {3}, ""},
      {"an end", link_frame_end, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LinkedPair pair = test::linked_pair();
    const Bytes frame = seal(pair.old_device, c.kind, c.plaintext);
    // The fixed cost is 25 bytes (1 kind, 8 counter, 16 tag), so an empty plaintext gives the
    // smallest frame.
    EXPECT_EQ(frame.size(), link_frame_min_bytes + c.plaintext.size());
    auto opened = link_frame_open(pair.new_device, frame);
    // Checked before the branch because it holds for both outcomes: the frame decrypted, so its
    // counter is spent even if the message inside is refused. Frames that fail to decrypt leave
    // the counter alone.
    EXPECT_EQ(pair.new_device.recv_counter(), 1u);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error().text(), c.refusal);
    } else {
      ASSERT_TRUE(opened.ok()) << opened.error().text();
    }
  }
}

TEST(LinkChannel, opens_each_message_as_it_was_sent) {
  test::LinkedPair pair = test::linked_pair();
  const Bytes seed =
      zelto::test::from_hex("202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f");
  const AccountKey key = account_key_from_seed(seed).value();
  // The empty LinkData next to LinkJoinDone checks that two messages without content are still
  // told apart.
  const std::vector<LinkMessage> sent = {LinkAccountSeed{key},
                                         LinkData{crypto::to_secret(crypto::label_bytes("page"))},
                                         LinkData{}, LinkJoinDone{}};
  // One pair serves the whole loop, so each message is sealed and opened at the next counter, 0 to
  // 3.
  for (const LinkMessage& message : sent) {
    auto opened =
        link_frame_open(pair.new_device, link_frame_send(pair.old_device, message).value());
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    const auto& got = std::get<LinkMessage>(opened.value());
    // Fatal because the std::get<LinkData>(message) below relies on both variants holding the same
    // alternative and would throw otherwise.
    ASSERT_EQ(got.index(), message.index());
    if (const auto* seed_message = std::get_if<LinkAccountSeed>(&got)) {
      EXPECT_EQ(seed_message->key.seed, key.seed);
      EXPECT_EQ(seed_message->key.public_key, key.public_key);
    }
    if (const auto* data = std::get_if<LinkData>(&got)) {
      EXPECT_EQ(data->data, std::get<LinkData>(message).data);
    }
  }
  EXPECT_EQ(pair.old_device.send_counter(), 4u);
  EXPECT_EQ(pair.new_device.recv_counter(), 4u);
}

TEST(LinkChannel, seals_nothing_after_its_end_frame) {
  test::LinkedPair pair = test::linked_pair();
  const Bytes joined = seal(pair.old_device, link_frame_message, {2});
  // The end is sealed like any other frame and takes counter 1, which leaves the send counter at
  // 2.
  const Bytes end = seal(pair.old_device, link_frame_end, {});
  EXPECT_TRUE(pair.old_device.sent_end());
  EXPECT_EQ(pair.old_device.send_counter(), 2u);
  // Both kinds are tried, so a second end is refused as well, and a refused seal must not advance
  // the counter.
  for (const std::uint8_t kind : {link_frame_message, link_frame_end}) {
    auto refused = link_frame_seal(pair.old_device, kind, Bytes{3});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "link: this side already ended");
    EXPECT_EQ(pair.old_device.send_counter(), 2u);
  }
  // The receiver takes the end as it comes, and its own side still seals.
  ASSERT_TRUE(link_frame_open(pair.new_device, joined).ok());
  // The end opens only after the join notice, since it carries counter 1; it comes back as
  // LinkEnd, not as a LinkMessage.
  auto opened = link_frame_open(pair.new_device, end);
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  EXPECT_TRUE(std::holds_alternative<LinkEnd>(opened.value()));
  // Ending is tracked for each direction: receiving the other side's end does not mark this side
  // as ended, so it can still send.
  EXPECT_FALSE(pair.new_device.sent_end());
  EXPECT_TRUE(link_frame_send(pair.new_device, LinkJoinDone{}).ok());
}

}  // namespace
}  // namespace zelto::chat_e2e
