/*
 * Follows this device's commits and messages through the outbox tables until the server's answer
 * is applied. A commit is pending in the stored group and has a journal row; acceptance merges it
 * and refusal drops it, and both remove the row. A row in e2e_rejoin changes the outcome:
 * acceptance then keeps the epoch, and refusal deletes the group. The fixture holds one client,
 * one group and a clock that tests can move, and the group is read back from the database for each
 * check.
 */
#include "chat-e2e/client/commit_journal.hpp"

#include <gtest/gtest.h>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* chat = "5a8b1c2d-0000-4000-8000-00000000c4a7";

class CommitJournalTest : public StateFolderTest {
 protected:
  void SetUp() override {
    StateFolderTest::SetUp();
    client_.emplace(open_with_identity(false, 1000));
    // Reads the member at each call, so a test that sets now_ changes the time of the rows written
    // after it.
    client_->clock = [this] { return now_; };
    group_ = client_create_group(*client_, chat).value();
  }
  // A commit of this device, pending in the stored group and journaled.
  void commit_pending() {
    // Leaves the two traces that the answer calls work on: the pending commit in the group's state
    // and the row in the journal. The journaled epoch is the one the commit was made in, 0 for a
    // new group, because the epoch moves only at the merge.
    mls::Group group = std::move(*mls_load_group(client_->conn, group_).value());
    ASSERT_TRUE(group.commit_update(client_->provider.random()).ok());
    ASSERT_TRUE(mls_store_group(client_->conn, group).ok());
    ASSERT_TRUE(client_journal_commit(*client_, group_, group.epoch(), crypto::Bytes{1, 2},
                                      std::nullopt, std::nullopt)
                    .ok());
  }
  mls::Group stored() { return std::move(*mls_load_group(client_->conn, group_).value()); }
  std::int64_t count(const char* table) {
    auto query = client_->conn.prepare(std::string("SELECT count(*) FROM ") + table);
    EXPECT_TRUE(query.ok() && query.value().step().ok());
    return query.value().column_int(0);
  }

  std::int64_t now_ = 1000;
  std::optional<E2eClient> client_;
  crypto::Bytes group_;
};

TEST_F(CommitJournalTest, an_accepted_commit_moves_the_group_on_and_leaves_no_row) {
  commit_pending();
  auto rows = client_outbox_commit_rows(*client_, std::nullopt).value();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (OutboxCommit{group_, 0, {1, 2}, std::nullopt, std::nullopt}));

  // Merges the pending commit, taking the group from epoch 0 to 1, and returns the new epoch.
  auto epoch = client_commit_accepted(*client_, group_);
  ASSERT_TRUE(epoch.ok()) << epoch.error().text();
  EXPECT_EQ(epoch.value(), 1u);
  EXPECT_EQ(stored().epoch(), 1u);
  EXPECT_FALSE(stored().has_pending_commit());
  EXPECT_EQ(count("e2e_outbox_commit"), 0);
  // The first answer used up the row, so a repeated one is an error and cannot move the epoch
  // again.
  EXPECT_EQ(client_commit_accepted(*client_, group_).error().text(),
            "no pending commit for this group");
}

TEST_F(CommitJournalTest, a_refused_commit_keeps_the_epoch_and_a_refused_rejoin_drops_the_group) {
  commit_pending();
  ASSERT_TRUE(client_commit_refused(*client_, group_).ok());
  EXPECT_EQ(stored().epoch(), 0u);
  EXPECT_FALSE(stored().has_pending_commit());
  EXPECT_EQ(count("e2e_outbox_commit"), 0);
  EXPECT_EQ(client_commit_accepted(*client_, group_).error().text(),
            "no pending commit for this group");

  // Marks the group as rejoining. The commit's row went with the refusal above, so the next
  // refusal works from this mark alone.
  auto rejoin = client_->conn.prepare("INSERT INTO e2e_rejoin VALUES (?1, 0)");
  ASSERT_TRUE(rejoin.value().bind_blob(1, group_).step().ok());
  EXPECT_TRUE(client_rejoin_pending(*client_, group_).value());
  ASSERT_TRUE(client_commit_refused(*client_, group_).ok());
  EXPECT_FALSE(mls_load_group(client_->conn, group_).value().has_value());
  EXPECT_EQ(count("e2e_rejoin"), 0);
  // With both the group and its mark gone, a further refusal finds nothing to act on.
  EXPECT_EQ(client_commit_refused(*client_, group_).error().text(), "unknown group");
}

TEST_F(CommitJournalTest, an_accepted_rejoin_keeps_the_epoch_the_group_already_has) {
  auto rejoin = client_->conn.prepare("INSERT INTO e2e_rejoin VALUES (?1, 0)");
  ASSERT_TRUE(rejoin.value().bind_blob(1, group_).step().ok());
  // The stored group has no pending commit in this case, so there is nothing to merge: acceptance
  // returns the epoch 0 it already had and clears the mark and the row.
  ASSERT_TRUE(client_journal_commit(*client_, group_, 0, crypto::Bytes{7}, crypto::Bytes{8},
                                    crypto::Bytes{9})
                  .ok());
  EXPECT_EQ(client_commit_accepted(*client_, group_).value(), 0u);
  EXPECT_EQ(count("e2e_rejoin"), 0);
  EXPECT_EQ(count("e2e_outbox_commit"), 0);
}

TEST_F(CommitJournalTest, rows_list_oldest_first_and_a_later_commit_replaces_a_groups_row) {
  const crypto::Bytes other =
      client_create_group(*client_, "5a8b1c2d-0000-4000-8000-000000000002").value();
  // The journal takes the epoch it is given: 3 here, while the stored group is still at 0.
  ASSERT_TRUE(
      client_journal_commit(*client_, group_, 3, crypto::Bytes{1}, std::nullopt, crypto::Bytes{5})
          .ok());
  ASSERT_TRUE(
      client_journal_commit(*client_, other, 0, crypto::Bytes{2}, crypto::Bytes{6}, std::nullopt)
          .ok());
  ASSERT_TRUE(
      client_journal_commit(*client_, group_, 4, crypto::Bytes{3}, std::nullopt, std::nullopt)
          .ok());
  // The other group's row is now both the last written and the oldest by time, 900 against 1000,
  // so its place at the front shows which of the two orders the list.
  now_ = 900;  // an earlier clock orders by time, not by writing
  ASSERT_TRUE(
      client_journal_commit(*client_, other, 1, crypto::Bytes{4}, std::nullopt, std::nullopt).ok());
  auto all = client_outbox_commit_rows(*client_, std::nullopt).value();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].group_id, other);
  EXPECT_EQ(all[0].commit_msg, crypto::Bytes{4});
  // The replacement covers the whole row: the bytes {5} journaled with epoch 3 are gone, not kept
  // beside the new commit.
  EXPECT_EQ(all[1], (OutboxCommit{group_, 4, {3}, std::nullopt, std::nullopt}));
  auto one = client_outbox_commit_rows(*client_, crypto::BytesView(group_)).value();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].epoch, 4u);
}

TEST_F(CommitJournalTest, messages_list_oldest_first_and_an_unknown_id_is_none) {
  auto insert = [&](const char* id, std::int64_t at) {
    auto row = client_->conn.prepare(
        "INSERT INTO e2e_outbox_message VALUES (?1, ?2, 0, x'aa', x'bb', ?3)");
    ASSERT_TRUE(row.value().bind_text(1, id).bind_blob(2, group_).bind(3, at).step().ok());
  };
  // Inserted out of order. m1 at 10 must come first; m2 and m3 share 20 and must follow in that
  // order, which is both their insertion order and the order of their ids.
  insert("m2", 20);
  insert("m1", 10);
  insert("m3", 20);
  auto listed = client_outbox_messages(*client_).value();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].second, "m1");
  EXPECT_EQ(listed[1].second, "m2");
  EXPECT_EQ(listed[2].second, "m3");
  // Gives back the fourth column's byte, not the 0xbb stored next to it.
  EXPECT_EQ(*client_outbox_plaintext(*client_, "m1").value(), crypto::SecretBytes{0xaa});
  EXPECT_FALSE(client_outbox_plaintext(*client_, "none").value().has_value());
  // Finishing an unknown message succeeds and removes nothing, so of the three rows only m1 goes
  // and two remain.
  EXPECT_TRUE(client_outbox_message_done(*client_, "none").ok());
  EXPECT_TRUE(client_outbox_message_done(*client_, "m1").ok());
  EXPECT_EQ(client_outbox_messages(*client_).value().size(), 2u);
}

}  // namespace
}  // namespace zelto::chat_e2e
