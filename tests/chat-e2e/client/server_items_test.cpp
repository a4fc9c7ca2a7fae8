// Three devices of their own state files exchanging real MLS messages through the inbox.
#include "chat-e2e/client/server_items.hpp"

#include <gtest/gtest.h>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/client/key_packages.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/group/external_join.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* chat = "5a8b1c2d-0000-4000-8000-00000000c4a7";
constexpr const char* ana = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* ben = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
constexpr const char* cy = "2c5f39cb-3fb2-42e3-994a-1127e4ddb538";
constexpr std::int64_t now_ms = 1'767'000'000'000;

// Each case runs with both suites: the hybrid one and, with the classic flag, X25519 alone.
class ServerItemsTest : public StateFolderTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StateFolderTest::SetUp();
    ana_.emplace(open_with_identity(GetParam(), now_ms));
    ben_.emplace(open_device(folder_ / "ben.db", ben, "00000000-0000-4000-8000-0000000000b1",
                             GetParam(), now_ms));
    cy_.emplace(open_device(folder_ / "cy.db", cy, "00000000-0000-4000-8000-0000000000c1",
                            GetParam(), now_ms));
    group_ = client_create_group(*ana_, chat).value();
  }
  // `who` trusts `device`'s certified key; `learned_seq` marks its person as learned.
  void trust(E2eClient& who, E2eClient& device, const char* user) {
    auto row = who.conn.prepare("INSERT OR REPLACE INTO e2e_trusted VALUES (?1, ?2, 16, ?3, 0)");
    ASSERT_TRUE(row.value()
                    .bind_text(1, identity_to_string(client_own_identity(device).value()))
                    .bind_text(2, user)
                    .bind_blob(3, client_signature_public_key(device).value())
                    .step()
                    .ok());
  }
  // Ana adds `device` and her start or commit is accepted; the Welcome and commit come back.
  OutboxCommit add(E2eClient& device, const char* user) {
    trust(*ana_, device, user);
    auto added =
        client_add_members(*ana_, group_, client_make_key_packages(device, 1).value(), {user});
    EXPECT_TRUE(added.ok()) << added.error().text();
    EXPECT_TRUE(client_commit_accepted(*ana_, group_).ok());
    return added.value();
  }
  // An application message from Ana's state of the group (by default the chat's).
  crypto::Bytes ana_says(std::string_view text) { return ana_says_in(group_, text); }
  crypto::Bytes ana_says_in(const crypto::Bytes& group_id, std::string_view text) {
    mls::Group group = std::move(*mls_load_group(ana_->conn, group_id).value());
    auto message = group.encrypt(crypto::label_bytes(text), {}, ana_->provider.random());
    EXPECT_TRUE(message.ok());
    EXPECT_TRUE(mls_store_group(ana_->conn, group).ok());
    return mls::encode_mls_message(message.value()).value();
  }
  std::vector<InboxOutcome> process(E2eClient& client, std::vector<ServerItem> items) {
    auto outcomes = client_process_item(client, items);
    EXPECT_TRUE(outcomes.ok()) << outcomes.error().text();
    return outcomes.ok() ? outcomes.value() : std::vector<InboxOutcome>{};
  }
  std::int64_t count(E2eClient& client, const std::string& sql) {
    auto query = client.conn.prepare(sql);
    EXPECT_TRUE(query.ok() && query.value().step().ok());
    return query.value().column_int(0);
  }

  std::optional<E2eClient> ana_, ben_, cy_;
  crypto::Bytes group_;
};

TEST_P(ServerItemsTest, a_welcome_joins_once_and_a_message_is_read_once) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  auto joined = client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome});
  ASSERT_TRUE(joined.ok()) << joined.error().text();
  ASSERT_TRUE(std::holds_alternative<inbox::Joined>(joined.value()));
  EXPECT_EQ(std::get<inbox::Joined>(joined.value()).epoch, 1u);
  EXPECT_TRUE(std::holds_alternative<inbox::Duplicate>(
      client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).value()));
  // Its key package was used: the same Welcome under another id opens nothing.
  EXPECT_FALSE(client_join_welcome(*ben_, ServerItem{"w:2", *start.welcome}).ok());

  const crypto::Bytes hello = ana_says("hello");
  auto outcomes = process(*ben_, {{"c:1", hello}, {"c:1", hello}});
  ASSERT_EQ(outcomes.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<inbox::Message>(outcomes[0]));
  EXPECT_TRUE(std::holds_alternative<inbox::Duplicate>(outcomes[1]));
  auto row = ben_->conn.prepare("SELECT kind, sender, body, epoch FROM e2e_inbox");
  ASSERT_TRUE(row.value().step().value());
  EXPECT_EQ(row.value().column_text(0), "message");
  EXPECT_EQ(row.value().column_text(1),
            std::string("chat:") + ana + ":7c9e6679-7425-40de-944b-e07fc1f90ae7");
  EXPECT_EQ(row.value().column_text(2), "hello");
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_inbox"), 1);

  // Ana reading her own message back.
  auto own = process(*ana_, {{"c:1", hello}});
  ASSERT_TRUE(std::holds_alternative<inbox::Failed>(own[0]));
  EXPECT_EQ(std::get<inbox::Failed>(own[0]).reason,
            "mls: own message delivered back to its sender");
}

// A file whose item records are in the older rowid table, as earlier builds wrote it: opened
// again, the table is rebuilt keyed by the item id alone, and what the file held still works.
TEST_P(ServerItemsTest, a_file_of_the_older_item_records_keeps_them_and_joins_after) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(std::holds_alternative<inbox::Failed>(process(*ben_, {{"x:1", {1, 2, 3}}})[0]));
  ASSERT_TRUE(ben_->conn
                  .exec(R"sql(
CREATE TABLE old_processed (item_id TEXT PRIMARY KEY, outcome TEXT NOT NULL,
  detail TEXT, processed_at INTEGER NOT NULL) STRICT;
INSERT INTO old_processed SELECT * FROM e2e_processed;
DROP TABLE e2e_processed;
ALTER TABLE old_processed RENAME TO e2e_processed;
)sql")
                  .ok());
  const auto older_form = [&] {
    return count(*ben_,
                 "SELECT count(*) FROM sqlite_schema WHERE name = 'e2e_processed' AND sql NOT "
                 "LIKE '%WITHOUT ROWID'");
  };
  ASSERT_EQ(older_form(), 1);

  ben_.reset();
  ben_.emplace(open_client_at(folder_ / "ben.db", GetParam()));
  ben_->clock = [] { return now_ms; };
  EXPECT_EQ(older_form(), 0);
  EXPECT_TRUE(std::holds_alternative<inbox::Duplicate>(process(*ben_, {{"x:1", {1, 2, 3}}})[0]));
  auto joined = client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome});
  ASSERT_TRUE(joined.ok()) << joined.error().text();
  EXPECT_TRUE(std::holds_alternative<inbox::Joined>(joined.value()));
  EXPECT_TRUE(std::holds_alternative<inbox::Duplicate>(
      client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).value()));

  // A second opening finds the table in its form and keeps both records.
  ben_.reset();
  ben_.emplace(open_client_at(folder_ / "ben.db", GetParam()));
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_processed"), 2);
  EXPECT_EQ(older_form(), 0);
}

TEST_P(ServerItemsTest, a_commit_waits_for_keys_then_lists_who_came_and_went) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).ok());
  const OutboxCommit add_cy = add(*cy_, cy);
  const crypto::Bytes after = ana_says("after");

  // Ben does not know Cy yet: the commit and the group's later message wait; nothing is recorded.
  auto waiting = process(*ben_, {{"c:2", add_cy.commit_msg}, {"c:3", after}});
  ASSERT_TRUE(std::holds_alternative<inbox::NeedKeys>(waiting[0]));
  ASSERT_TRUE(std::holds_alternative<inbox::NeedKeys>(waiting[1]));
  EXPECT_EQ(std::get<inbox::NeedKeys>(waiting[1]).user_ids, std::vector<std::string>{cy});
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_processed WHERE item_id <> 'w:1'"), 0);

  // Cy learned and certified: the commit applies.
  trust(*ben_, *cy_, cy);
  auto applied = process(*ben_, {{"c:2", add_cy.commit_msg}, {"c:3", after}});
  ASSERT_TRUE(std::holds_alternative<inbox::MembersChanged>(applied[0]));
  const auto& changed = std::get<inbox::MembersChanged>(applied[0]);
  EXPECT_EQ(changed.epoch, 2u);
  EXPECT_EQ(changed.added, std::vector<std::string>{std::string("chat:") + cy +
                                                    ":00000000-0000-4000-8000-0000000000c1"});
  EXPECT_TRUE(changed.removed.empty());
  EXPECT_TRUE(std::holds_alternative<inbox::Message>(applied[1]));
  auto row = ben_->conn.prepare("SELECT body FROM e2e_inbox WHERE kind = 'members'");
  ASSERT_TRUE(row.value().step().value());
  EXPECT_EQ(row.value().column_text(0),
            R"({"added":["chat:)" + std::string(cy) +
                R"(:00000000-0000-4000-8000-0000000000c1"],"removed":[]})");

  // Ana removes Ben: he hears of it as removed.
  auto removed = client_remove_devices(*ana_, group_, {client_own_identity(*ben_).value()});
  ASSERT_TRUE(removed.ok()) << removed.error().text();
  ASSERT_TRUE(client_commit_accepted(*ana_, group_).ok());
  auto gone = process(*ben_, {{"c:4", removed.value().commit_msg}});
  ASSERT_TRUE(std::holds_alternative<inbox::RemovedFromGroup>(gone[0]));
  auto body = ben_->conn.prepare("SELECT body FROM e2e_inbox WHERE kind = 'removed'");
  ASSERT_TRUE(body.value().step().value());
  EXPECT_EQ(body.value().column_text(0), "{}");
}

// A message that fails is rolled back before it is recorded: the key it used stays for the
// genuine one.
TEST_P(ServerItemsTest, a_message_that_fails_to_open_leaves_the_group_as_it_was) {
  trust(*ben_, *ana_, ana);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *add(*ben_, ben).welcome}).ok());
  const crypto::Bytes hello = ana_says("hello");
  crypto::Bytes tampered = hello;
  tampered.back() ^= 0x01;  // the ciphertext's tag ends the message

  auto outcomes = process(*ben_, {{"c:1", tampered}, {"c:2", hello}});
  ASSERT_TRUE(std::holds_alternative<inbox::Failed>(outcomes[0]));
  EXPECT_EQ(std::get<inbox::Failed>(outcomes[0]).reason.rfind("mls: ", 0), 0u);
  ASSERT_TRUE(std::holds_alternative<inbox::Message>(outcomes[1]));
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_processed WHERE outcome = 'failed'"), 1);
}

TEST_P(ServerItemsTest, a_group_waiting_for_keys_holds_back_only_its_own_items) {
  trust(*ben_, *ana_, ana);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *add(*ben_, ben).welcome}).ok());
  const crypto::Bytes other =
      client_create_group(*ana_, "5a8b1c2d-0000-4000-8000-000000000002").value();
  auto other_start =
      client_add_members(*ana_, other, client_make_key_packages(*ben_, 1).value(), {ben});
  ASSERT_TRUE(other_start.ok()) << other_start.error().text();
  ASSERT_TRUE(client_commit_accepted(*ana_, other).ok());
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:2", *other_start.value().welcome}).ok());
  const OutboxCommit add_cy = add(*cy_, cy);
  const std::vector<ServerItem> batch = {
      {"a:1", add_cy.commit_msg}, {"b:1", ana_says_in(other, "b")}, {"a:2", ana_says("a")}};

  // Ben does not know Cy: the chat's group waits, the other group's message is read.
  auto first = process(*ben_, batch);
  ASSERT_TRUE(std::holds_alternative<inbox::NeedKeys>(first[0]));
  ASSERT_TRUE(std::holds_alternative<inbox::Message>(first[1]));
  ASSERT_TRUE(std::holds_alternative<inbox::NeedKeys>(first[2]));
  EXPECT_EQ(std::get<inbox::NeedKeys>(first[2]).user_ids, std::vector<std::string>{cy});
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_processed WHERE item_id LIKE 'a:%'"), 0);

  // Meanwhile Ben's own commit waits on the server; Ana's, merged first, takes its place.
  trust(*ben_, *cy_, cy);
  ASSERT_TRUE(client_remove_devices(*ben_, group_, {client_own_identity(*ana_).value()}).ok());
  auto second = process(*ben_, batch);
  ASSERT_TRUE(std::holds_alternative<inbox::MembersChanged>(second[0]));
  EXPECT_TRUE(std::holds_alternative<inbox::Duplicate>(second[1]));
  EXPECT_TRUE(std::holds_alternative<inbox::Message>(second[2]));
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_outbox_commit"), 0);
  EXPECT_FALSE(mls_load_group(ben_->conn, group_).value()->has_pending_commit());
}

TEST_P(ServerItemsTest, an_item_still_uncertified_after_everyone_was_learned_is_refused) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).ok());
  const OutboxCommit add_cy = add(*cy_, cy);
  ASSERT_TRUE(
      std::holds_alternative<inbox::NeedKeys>(process(*ben_, {{"c:2", add_cy.commit_msg}})[0]));
  // Cy's entry was learned since, but certifies no such device.
  ASSERT_TRUE(
      ben_->conn
          .exec(std::string("INSERT INTO e2e_pins VALUES ('") + cy + "', zeroblob(32), 0, 99)")
          .ok());
  auto refused = process(*ben_, {{"c:2", add_cy.commit_msg}});
  ASSERT_TRUE(std::holds_alternative<inbox::Refused>(refused[0]));
  EXPECT_EQ(std::get<inbox::Refused>(refused[0]).reason,
            "a device in it is not certified by its account key");
  EXPECT_TRUE(
      std::holds_alternative<inbox::Duplicate>(process(*ben_, {{"c:2", add_cy.commit_msg}})[0]));
}

TEST_P(ServerItemsTest, what_is_not_a_message_of_a_known_group_is_recorded_as_failed_or_refused) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).ok());
  mls::Group group = std::move(*mls_load_group(ana_->conn, group_).value());
  const crypto::Bytes proposal = mls::encode_mls_message(group.propose_remove(1).value()).value();

  auto outcomes = process(*ben_, {{"x:1", {1, 2, 3}},
                                  {"x:2", *start.welcome},
                                  {"x:3", proposal},
                                  {"x:4", client_group_info(*ana_, group_).value()}});
  ASSERT_TRUE(std::holds_alternative<inbox::Failed>(outcomes[0]));
  EXPECT_EQ(std::get<inbox::Failed>(outcomes[0]).reason.rfind("malformed message: ", 0), 0u);
  ASSERT_TRUE(std::holds_alternative<inbox::Failed>(outcomes[1]));
  ASSERT_TRUE(std::holds_alternative<inbox::Refused>(outcomes[2]));
  EXPECT_EQ(std::get<inbox::Refused>(outcomes[2]).reason, "standalone proposals are not accepted");
  ASSERT_TRUE(std::holds_alternative<inbox::Failed>(outcomes[3]));
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_processed WHERE outcome = 'failed'"), 3);

  // A group Ben does not hold.
  const crypto::Bytes other =
      client_create_group(*ana_, "5a8b1c2d-0000-4000-8000-000000000002").value();
  mls::Group lone = std::move(*mls_load_group(ana_->conn, other).value());
  auto stray = mls::encode_mls_message(
      lone.encrypt(crypto::label_bytes("x"), {}, ana_->provider.random()).value());
  auto unknown = process(*ben_, {{"x:5", stray.value()}});
  EXPECT_EQ(std::get<inbox::Failed>(unknown[0]).reason, "unknown group");
}

// A device joining by external commit from a member's GroupInfo, which Ben then reads.
TEST_P(ServerItemsTest, an_external_commit_is_taken_only_from_someone_of_the_chat) {
  trust(*ben_, *ana_, ana);
  trust(*ben_, *cy_, cy);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).ok());
  auto join_from = [](E2eClient& joiner, const crypto::Bytes& info_bytes) {
    const auto info = std::get<mls::GroupInfo>(mls::decode_mls_message(info_bytes).value().body);
    auto signer = client_load_signer(joiner).value();
    const std::string text = identity_to_string(signer.identity);
    auto join =
        mls::Group::join_external(info, mls::Credential{crypto::Bytes(text.begin(), text.end())},
                                  signer.key_pair, std::nullopt, joiner.provider.random());
    EXPECT_TRUE(join.ok()) << join.error().text;
    return std::pair(text, mls::encode_mls_message(join.value().commit).value());
  };
  const auto [cy_text, commit] = join_from(*cy_, client_group_info(*ana_, group_).value());

  // Without a roster only the members' people may join; with one listing Ana and Ben only, Cy is
  // an outsider all the same.
  for (const std::vector<std::string>& roster :
       {std::vector<std::string>{}, std::vector<std::string>{ana, ben}}) {
    ASSERT_TRUE(client_set_roster(*ben_, group_, roster).ok());
    const std::string id = "c:" + std::to_string(2 + roster.size());
    auto refused = process(*ben_, {{id, commit}});
    ASSERT_TRUE(std::holds_alternative<inbox::Refused>(refused[0]));
    EXPECT_EQ(std::get<inbox::Refused>(refused[0]).reason,
              "an outsider tried to join by external commit");
  }

  // On the roster, the same commit is taken and Cy listed as added.
  ASSERT_TRUE(client_set_roster(*ben_, group_, {ana, ben, cy}).ok());
  auto taken = process(*ben_, {{"c:5", commit}});
  ASSERT_TRUE(std::holds_alternative<inbox::MembersChanged>(taken[0]));
  EXPECT_EQ(std::get<inbox::MembersChanged>(taken[0]).added, std::vector<std::string>{cy_text});

  // Without a roster again, another device of Cy's, who now has one in the group, is taken.
  E2eClient cy_laptop = open_device(folder_ / "cy-laptop.db", cy,
                                    "00000000-0000-4000-8000-0000000000c2", GetParam(), now_ms);
  trust(*ben_, cy_laptop, cy);
  ASSERT_TRUE(client_set_roster(*ben_, group_, {}).ok());
  const auto [laptop_text, laptop_commit] =
      join_from(cy_laptop, client_group_info(*ben_, group_).value());
  auto laptop = process(*ben_, {{"c:6", laptop_commit}});
  ASSERT_TRUE(std::holds_alternative<inbox::MembersChanged>(laptop[0]));
  EXPECT_EQ(std::get<inbox::MembersChanged>(laptop[0]).added,
            std::vector<std::string>{laptop_text});
}

// A joiner from outside is held to what an added device is: a device its person's account key
// certified with that very key, and not revoked. Each case is the same commit of Cy's, on the
// roster; only what Ben's trust store says of Cy's device differs.
TEST_P(ServerItemsTest, an_external_joiner_is_taken_only_as_the_trust_store_knows_it) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).ok());
  ASSERT_TRUE(client_set_roster(*ben_, group_, {ana, ben, cy}).ok());
  const auto info = std::get<mls::GroupInfo>(
      mls::decode_mls_message(client_group_info(*ana_, group_).value()).value().body);
  auto signer = client_load_signer(*cy_).value();
  const std::string cy_text = identity_to_string(signer.identity);
  auto join = mls::Group::join_external(
      info, mls::Credential{crypto::Bytes(cy_text.begin(), cy_text.end())}, signer.key_pair,
      std::nullopt, cy_->provider.random());
  ASSERT_TRUE(join.ok()) << join.error().text;
  const crypto::Bytes commit = mls::encode_mls_message(join.value().commit).value();
  const auto set_trust = [&](const std::string& sql) {
    trust(*ben_, *cy_, cy);
    ASSERT_TRUE(ben_->conn.exec(sql).ok());
  };

  auto unknown = process(*ben_, {{"c:2", commit}});
  ASSERT_TRUE(std::holds_alternative<inbox::NeedKeys>(unknown[0]));
  EXPECT_EQ(std::get<inbox::NeedKeys>(unknown[0]).user_ids, std::vector<std::string>{cy});

  const struct {
    const char* name;
    std::string sql;
    std::string reason;
  } refusals[] = {
      {"another key",
       "UPDATE e2e_trusted SET signature_key = x'00' WHERE user_id = '" + std::string(cy) + "'",
       "device " + cy_text + " has a key its account key did not certify"},
      {"revoked", "UPDATE e2e_trusted SET revoked = 1",
       "device " + cy_text + " was revoked and cannot be added"},
  };
  int seq = 3;
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        ben_->conn.exec("DELETE FROM e2e_trusted WHERE user_id = '" + std::string(cy) + "'").ok());
    set_trust(c.sql);
    auto refused = process(*ben_, {{"c:" + std::to_string(seq++), commit}});
    ASSERT_TRUE(std::holds_alternative<inbox::Refused>(refused[0]));
    EXPECT_EQ(std::get<inbox::Refused>(refused[0]).reason, c.reason);
    EXPECT_EQ(mls_load_group(ben_->conn, group_).value()->epoch(), 1u);
  }

  ASSERT_TRUE(ben_->conn.exec("UPDATE e2e_trusted SET revoked = 0").ok());
  auto taken = process(*ben_, {{"c:9", commit}});
  ASSERT_TRUE(std::holds_alternative<inbox::MembersChanged>(taken[0]));
  EXPECT_EQ(mls_load_group(ben_->conn, group_).value()->epoch(), 2u);
}

// A commit that names cached proposals is taken whole or not at all: when one of them no longer
// holds where Ben takes it in (a key package that ran out meanwhile), neither Add is applied and
// the group stays in its epoch; the same commit, every proposal valid, adds both devices. The
// group client takes no standalone proposal itself, so Ben's cache is filled through his group.
TEST_P(ServerItemsTest, a_commit_naming_one_invalid_cached_proposal_is_refused_whole) {
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  ASSERT_TRUE(client_join_welcome(*ben_, ServerItem{"w:1", *start.welcome}).ok());
  // Cy's second device made its key package so long ago that it runs out 600 s after now.
  constexpr std::int64_t lifetime_ms = 7'257'600'000;
  E2eClient cy_old = open_device(folder_ / "cy-old.db", cy, "00000000-0000-4000-8000-0000000000c2",
                                 GetParam(), now_ms - lifetime_ms + 600'000);
  trust(*ben_, *cy_, cy);
  trust(*ben_, cy_old, cy);
  const auto package_of = [](E2eClient& device) {
    const crypto::Bytes bytes = client_make_key_packages(device, 1).value().front();
    const auto read = std::get<mls::KeyPackageIn>(mls::decode_mls_message(bytes).value().body);
    return mls::validate_key_package(read, read.cipher_suite,
                                     static_cast<std::uint64_t>(now_ms / 1000))
        .value();
  };
  const mls::KeyPackage lasting = package_of(*cy_);
  const mls::KeyPackage running_out = package_of(cy_old);

  const auto now_s = static_cast<std::uint64_t>(now_ms / 1000);
  mls::Group ana_group = std::move(*mls_load_group(ana_->conn, group_).value());
  mls::Group ben_group = std::move(*mls_load_group(ben_->conn, group_).value());
  for (const mls::KeyPackage* package : {&lasting, &running_out}) {
    auto proposal = ana_group.propose_add(*package, now_s);
    ASSERT_TRUE(proposal.ok()) << proposal.error().text;
    ASSERT_TRUE(ben_group.process_proposal(proposal.value(), now_s).ok());
  }
  ASSERT_TRUE(mls_store_group(ben_->conn, ben_group).ok());
  auto pending = ana_group.commit_proposals(now_s, ana_->provider.random());
  ASSERT_TRUE(pending.ok()) << pending.error().text;
  const crypto::Bytes commit = mls::encode_mls_message(*pending.value()->commit).value();

  ben_->clock = [] { return now_ms + 700'000; };
  auto late = process(*ben_, {{"c:2", commit}});
  ASSERT_EQ(late.size(), 1u);
  EXPECT_FALSE(std::holds_alternative<inbox::MembersChanged>(late[0]));
  EXPECT_TRUE(std::holds_alternative<inbox::Failed>(late[0]) ||
              std::holds_alternative<inbox::Refused>(late[0]));
  EXPECT_EQ(mls_load_group(ben_->conn, group_).value()->epoch(), 1u);
  EXPECT_EQ(client_group_member_identities(*ben_, group_).value().size(), 2u);
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM e2e_inbox"), 0);

  ben_->clock = [] { return now_ms; };
  auto in_time = process(*ben_, {{"c:3", commit}});
  ASSERT_TRUE(std::holds_alternative<inbox::MembersChanged>(in_time[0]));
  EXPECT_EQ(std::get<inbox::MembersChanged>(in_time[0]).added.size(), 2u);
  EXPECT_EQ(mls_load_group(ben_->conn, group_).value()->epoch(), 2u);
}

TEST_P(ServerItemsTest, a_welcome_of_the_other_suite_is_refused_and_keeps_the_key_package) {
  E2eClient other_suite = open_device(folder_ / "other.db", ben,
                                      "00000000-0000-4000-8000-0000000000b2", !GetParam(), now_ms);
  trust(*ben_, *ana_, ana);
  const OutboxCommit start = add(*ben_, ben);
  // The Welcome offered to a device of the other suite.
  auto refused = client_join_welcome(other_suite, ServerItem{"w:9", *start.welcome});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "refused by policy: group uses a different cipher suite");
  EXPECT_EQ(count(*ben_, "SELECT count(*) FROM mls_key_package"), 1);
}

INSTANTIATE_TEST_SUITE_P(BothSuites, ServerItemsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "classic" : "hybrid"; });

}  // namespace
}  // namespace zelto::chat_e2e
