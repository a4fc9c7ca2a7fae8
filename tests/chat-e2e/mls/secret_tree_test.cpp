// The secret tree against the published secret-tree cases of suite 1, and its rules for
// receiving: each key once, reordering within the window, no jump past the forward distance.

#include <gtest/gtest.h>

#include "chat-e2e/mls/key_schedule/secret_tree.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;
using test::text_at;
using test::to_hex;

TEST(SecretTree, matches_every_published_leaf_and_generation) {
  const auto cases = test::testdata_json("mls/secret-tree.json");
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "secret-tree", i)) continue;
    const auto& sender_data = c.at("sender_data");
    // The sender data key depends on the ciphertext as well as on the secret, so both come from
    // the published case.
    auto sender_key = sender_data_key(from_hex(text_at(sender_data, "sender_data_secret")),
                                      from_hex(text_at(sender_data, "ciphertext")));
    ASSERT_TRUE(sender_key.ok());
    EXPECT_EQ(to_hex(sender_key.value().key), text_at(sender_data, "key"));
    EXPECT_EQ(to_hex(sender_key.value().nonce), text_at(sender_data, "nonce"));

    const auto& leaves = c.at("leaves");
    // The number of leaves fixes the shape of the tree and with it the path along which the
    // encryption secret is split, so a wrong count gives wrong keys.
    SecretTree tree(from_hex(text_at(c, "encryption_secret")),
                    static_cast<std::uint32_t>(leaves.size()));
    for (std::uint32_t leaf = 0; leaf < leaves.size(); ++leaf) {
      for (const auto& g : leaves[leaf]) {
        const auto generation = g.at("generation").get<std::uint32_t>();
        SCOPED_TRACE(testing::Message() << "leaf " << leaf << " generation " << generation);
        // A leaf has two ratchets with their own generation counters, so taking the handshake key
        // does not use up the application key of the same generation. Generations the file leaves
        // out are stepped over.
        auto handshake = tree.take_key(leaf, ContentKind::handshake, generation);
        auto application = tree.take_key(leaf, ContentKind::application, generation);
        ASSERT_TRUE(handshake.ok()) << handshake.error().text;
        ASSERT_TRUE(application.ok()) << application.error().text;
        EXPECT_EQ(to_hex(handshake.value().key), text_at(g, "handshake_key"));
        EXPECT_EQ(to_hex(handshake.value().nonce), text_at(g, "handshake_nonce"));
        EXPECT_EQ(to_hex(application.value().key), text_at(g, "application_key"));
        EXPECT_EQ(to_hex(application.value().nonce), text_at(g, "application_nonce"));
        ++checked;
      }
    }
  }
  // Fails the test if the filter let no case through.
  EXPECT_GT(checked, 0u);
}

TEST(SecretTree, hands_out_each_key_once_within_the_window_and_distance) {
  // Sender and receiver start from the same secret, so the receiver's keys can be compared with
  // those the sender was handed.
  const Bytes encryption_secret(32, 9);
  SecretTree receiver(encryption_secret, 4);
  SecretTree sender(encryption_secret, 4);
  std::vector<KeyAndNonce> sent;
  for (int i = 0; i < 40; ++i)
    sent.push_back(sender.take_next_key(2, ContentKind::application).value());
  // Generations count from 0, so the fortieth key is number 39 and sent[n] holds generation n.
  EXPECT_EQ(sent.back().generation, 39u);

  // Generation 5 first, then 3 out of order: both match what the sender used.
  EXPECT_EQ(to_hex(receiver.take_key(2, ContentKind::application, 5).value().key),
            to_hex(sent[5].key));
  // Jumping to 5 passed over 0 to 4. Their keys have to be kept, since a ratchet cannot be run
  // backwards.
  EXPECT_EQ(to_hex(receiver.take_key(2, ContentKind::application, 3).value().key),
            to_hex(sent[3].key));
  // Each only once.
  EXPECT_EQ(receiver.take_key(2, ContentKind::application, 5).error().code,
            ErrorCode::generation_used);
  EXPECT_EQ(receiver.take_key(2, ContentKind::application, 3).error().code,
            ErrorCode::generation_used);
  // Moving to 39 leaves 6 outside the window of 32 and keeps 7.
  EXPECT_TRUE(receiver.take_key(2, ContentKind::application, 39).ok());
  // The oldest generation still held is 39 - 32 = 7. Generation 6 was never handed out, yet it
  // gives the same error as a used one.
  EXPECT_EQ(receiver.take_key(2, ContentKind::application, 6).error().code,
            ErrorCode::generation_used);
  EXPECT_EQ(to_hex(receiver.take_key(2, ContentKind::application, 7).value().key),
            to_hex(sent[7].key));
  // The handshake ratchet of the same leaf is separate.
  EXPECT_TRUE(receiver.take_key(2, ContentKind::handshake, 0).ok());

  // Leaf 1 has not been used, so the distance counts from generation 0 and the limit itself is
  // still allowed. The refused request must not move the ratchet, or the next one would not start
  // from the same place.
  EXPECT_EQ(receiver.take_key(1, ContentKind::application, max_forward_distance + 1).error().code,
            ErrorCode::generation_too_far);
  EXPECT_TRUE(receiver.take_key(1, ContentKind::application, max_forward_distance).ok());
  // A tree of 4 has leaves 0 to 3, so index 4 is the first one outside it.
  EXPECT_FALSE(receiver.take_key(4, ContentKind::application, 0).ok());
}

}  // namespace
}  // namespace zelto::mls
