// The group's stored form: a group with past epochs and a pending commit reads back to one that
// writes the same bytes, goes on where the first left off (keys already used stay used, the
// pending commit merges, late messages of a past epoch read), and any other bytes are refused.

#include <gtest/gtest.h>

#include <string>

#include "chat-e2e/mls/framing/group_info.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group/group_state_codec.hpp"
#include "chat-e2e/mls/group/pending_commit.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"
#include "chat-e2e/mls/group_member.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::now;
using test::text;
using Member = test::KeyPackageOwner;

Group restored(const Group& group) {
  auto bytes = group.encode();
  EXPECT_TRUE(bytes.ok()) << bytes.error().text;
  auto decoded = Group::decode(bytes.value());
  EXPECT_TRUE(decoded.ok()) << decoded.error().text;
  EXPECT_EQ(decoded.value().encode().value(), bytes.value());
  return std::move(decoded).value();
}

class GroupStateInSuite : public testing::TestWithParam<std::uint16_t> {};

TEST_P(GroupStateInSuite, a_restored_group_goes_on_where_it_left_off) {
  const CipherSuite& suite = *cipher_suite(GetParam()).value();
  base::SeededRandom random{crypto::label_bytes("group state " + std::to_string(GetParam()))};
  Member alice(suite, "alice", random), bob(suite, "bob", random), carol(suite, "carol", random);
  Group a = Group::create(suite, text("g"), alice.key_package, alice.signature_key, random).value();
  const Welcome welcome =
      *a.commit_adds({bob.key_package.key_package}, now, random).value()->welcome;
  ASSERT_TRUE(a.merge_pending_commit().ok());
  Group b = StagedWelcome::stage(welcome, bob.key_package, bob.signature_key).value().join();

  // Bob has read one message of epoch 1 and holds another, sent before Alice's next commit.
  const MLSMessage read = a.encrypt(text("read"), {}, random).value();
  const MLSMessage late = a.encrypt(text("late"), {}, random).value();
  ASSERT_TRUE(b.decrypt(read).ok());
  const MLSMessage commit =
      *a.commit_adds({carol.key_package.key_package}, now, random).value()->commit;
  ASSERT_TRUE(a.merge_pending_commit().ok());
  auto staged = b.stage_commit(commit, now);
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  ASSERT_TRUE(b.merge_staged_commit(std::move(staged).value()).ok());
  // And a commit of its own waits.
  ASSERT_TRUE(b.commit_removes({2}, random).ok());

  Group restored_b = restored(b);
  EXPECT_EQ(restored_b.context(), b.context());
  EXPECT_EQ(restored_b.epoch_authenticator(), a.epoch_authenticator());
  EXPECT_EQ(restored_b.decrypt(read).error().code, ErrorCode::generation_used);
  auto late_read = restored_b.decrypt(late);
  ASSERT_TRUE(late_read.ok()) << late_read.error().text;
  EXPECT_EQ(late_read.value().data, text("late"));
  auto message = a.encrypt(text("now"), {}, random).value();
  ASSERT_TRUE(restored_b.decrypt(message).ok());
  EXPECT_EQ(restored_b.decrypt(message).error().code, ErrorCode::generation_used);

  // The pending commit, restored with the group and on its own, is without the message Bob
  // sends and keeps, and still merges into the epoch that message takes the others to.
  ASSERT_TRUE(restored_b.has_pending_commit());
  EXPECT_FALSE(restored_b.pending_commit()->commit);
  const MLSMessage removal = *b.pending_commit()->commit;
  auto pending_bytes = encode_pending_commit(*b.pending_commit()).value();
  auto pending = decode_pending_commit(pending_bytes);
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  EXPECT_FALSE(pending.value().commit);
  EXPECT_EQ(encode_pending_commit(pending.value()).value(), pending_bytes);

  ASSERT_TRUE(restored_b.merge_pending_commit().ok());
  auto followed = a.stage_commit(removal, now);
  ASSERT_TRUE(followed.ok()) << followed.error().text;
  ASSERT_TRUE(a.merge_staged_commit(std::move(followed).value()).ok());
  EXPECT_EQ(restored(a).epoch_authenticator(), restored_b.epoch_authenticator());
  auto after = restored_b.encrypt(text("after"), {}, random).value();
  EXPECT_EQ(a.decrypt(after).value().data, text("after"));
}

// The message, Welcome and GroupInfo of a pending add are the sender's to keep: the stored group
// leaves them out, still merges into the epoch the Welcome opens, and reads the earlier forms
// that held them.
TEST_P(GroupStateInSuite, a_restored_pending_add_merges_into_the_epoch_its_welcome_opens) {
  const CipherSuite& suite = *cipher_suite(GetParam()).value();
  base::SeededRandom random{crypto::label_bytes("pending add " + std::to_string(GetParam()))};
  Member alice(suite, "alice", random), bob(suite, "bob", random);
  Group a = Group::create(suite, text("g"), alice.key_package, alice.signature_key, random).value();
  const PendingCommit sent = *a.commit_adds({bob.key_package.key_package}, now, random).value();
  ASSERT_TRUE(sent.welcome && sent.group_info);

  Group restored_a = restored(a);
  ASSERT_TRUE(restored_a.has_pending_commit());
  EXPECT_FALSE(restored_a.pending_commit()->commit);
  EXPECT_FALSE(restored_a.pending_commit()->welcome);
  EXPECT_FALSE(restored_a.pending_commit()->group_info);
  ASSERT_TRUE(restored_a.merge_pending_commit().ok());
  Group b = StagedWelcome::stage(*sent.welcome, bob.key_package, bob.signature_key).value().join();
  EXPECT_EQ(b.epoch_authenticator(), restored_a.epoch_authenticator());

  // An earlier form holds the message as it was sent, and the first of them the Welcome and
  // GroupInfo too; one whose message is not a public message is refused.
  const auto earlier_form = [&](const MLSMessage& message, bool with_welcome) {
    StateWriter earlier;
    earlier.u16(group_state_version);
    earlier.vector(encode_mls_message(message).value());
    earlier.u8(with_welcome ? 1 : 0);
    if (with_welcome) earlier.vector(encode_mls_message({*sent.welcome}).value());
    earlier.u8(with_welcome ? 1 : 0);
    if (with_welcome) earlier.vector(encode_group_info(*sent.group_info).value());
    EXPECT_TRUE(write_epoch_state(earlier, sent.next).ok());
    return earlier.take();
  };
  for (const bool with_welcome : {true, false}) {
    auto read = decode_pending_commit(earlier_form(*sent.commit, with_welcome));
    ASSERT_TRUE(read.ok()) << read.error().text;
    EXPECT_EQ(read.value().commit, sent.commit);
    EXPECT_EQ(read.value().welcome.has_value(), with_welcome);
    if (with_welcome) {
      EXPECT_EQ(read.value().welcome, sent.welcome);
      EXPECT_EQ(read.value().group_info, sent.group_info);
    }
    EXPECT_EQ(encode_pending_commit(read.value()).value(), encode_pending_commit(sent).value());
  }
  EXPECT_EQ(decode_pending_commit(earlier_form({*sent.welcome}, false)).error().code,
            ErrorCode::invalid_group_state);
}

TEST_P(GroupStateInSuite, bytes_that_are_not_a_stored_group_are_refused) {
  const CipherSuite& suite = *cipher_suite(GetParam()).value();
  base::SeededRandom random{crypto::label_bytes("group state refusals")};
  Member alice(suite, "alice", random), bob(suite, "bob", random);
  Group a = Group::create(suite, text("g"), alice.key_package, alice.signature_key, random).value();
  ASSERT_TRUE(a.commit_adds({bob.key_package.key_package}, now, random).ok());
  ASSERT_TRUE(a.propose_update(random).ok());  // kept with its leaf key
  const crypto::SecretBytes bytes = a.encode().value();

  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const crypto::BytesView cut(bytes.data(), size);
    EXPECT_FALSE(Group::decode(cut).ok()) << "cut to " << size;
  }
  crypto::SecretBytes longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(Group::decode(longer).error().code, ErrorCode::leftover_bytes);
  crypto::SecretBytes other_version = bytes;
  other_version[1] ^= 2;
  EXPECT_EQ(Group::decode(other_version).error().code, ErrorCode::invalid_group_state);
  crypto::SecretBytes other_padding = bytes;
  other_padding[7] ^= 1;  // the padding's low byte
  EXPECT_EQ(Group::decode(other_padding).error().code, ErrorCode::invalid_group_state);
}

INSTANTIATE_TEST_SUITE_P(Suites, GroupStateInSuite, testing::Values(1, 16));

}  // namespace
}  // namespace zelto::mls
