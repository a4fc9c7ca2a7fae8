// Three devices of their own state files: Ana makes the group, Ben and Cy offer key packages.
#include "chat-e2e/client/group_membership.hpp"

#include <gtest/gtest.h>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/key_packages.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

// All ids are fixed, so the error texts that quote them can be compared word for word.
constexpr const char* chat = "5a8b1c2d-0000-4000-8000-00000000c4a7";
constexpr const char* ana = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* ben = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
constexpr const char* cy = "2c5f39cb-3fb2-42e3-994a-1127e4ddb538";
// A user and a device id together name one device. Its identity text reads chat:<user>:<device>,
// the form the refusals below quote.
constexpr const char* ben_phone = "00000000-0000-4000-8000-0000000000b1";
constexpr const char* cy_phone = "00000000-0000-4000-8000-0000000000c1";
constexpr std::int64_t now_ms = 1'767'000'000'000;

// Each case runs with both suites: the hybrid one and, with the classic flag, X25519 alone.
class GroupMembershipTest : public StateFolderTest, public ::testing::WithParamInterface<bool> {
 protected:
  // This override hides the base class's SetUp, which must therefore be called by hand, and first,
  // since the files opened here lie in its folder_. Afterwards Ana is alone in the group at epoch
  // 0, and her trust store holds no entry for Ben or Cy until a test calls trust().
  void SetUp() override {
    StateFolderTest::SetUp();
    ana_.emplace(open_with_identity(GetParam(), now_ms));
    ben_.emplace(open_device(folder_ / "ben.db", ben, ben_phone, GetParam(), now_ms));
    cy_.emplace(open_device(folder_ / "cy.db", cy, cy_phone, GetParam(), now_ms));
    group_ = client_create_group(*ana_, chat).value();
  }
  // Ana's trust store learns the device's certified key.
  void trust(E2eClient& device, const char* user, bool revoked = false) {
    // The row is keyed by the device's identity text, so a second call for the same device
    // replaces its row. The revocation test relies on this: it trusts Cy first and later calls
    // again with revoked set.
    const std::string identity = identity_to_string(client_own_identity(device).value());
    auto row = ana_->conn.prepare("INSERT OR REPLACE INTO e2e_trusted VALUES (?1, ?2, 16, ?3, ?4)");
    ASSERT_TRUE(row.value()
                    .bind_text(1, identity)
                    .bind_text(2, user)
                    .bind_blob(3, client_signature_public_key(device).value())
                    .bind(4, revoked ? 1 : 0)
                    .step()
                    .ok());
  }
  // Each call makes a new package in the device's own file, so two calls for Ben give two
  // different packages naming one device. The duplicate-device case below needs exactly that.
  crypto::Bytes package_of(E2eClient& device) {
    return client_make_key_packages(device, 1).value()[0];
  }
  // Reads the group from Ana's state file on each call, so the checks see what was saved and not
  // an object left in memory. The group must exist, because the optional is dereferenced without a
  // check.
  mls::Group stored() { return std::move(*mls_load_group(ana_->conn, group_).value()); }
  // The statement is stepped inside the EXPECT, and column_int then reads the first column of that
  // row. The SQL must yield at least one row, as a count(*) does even for an empty table.
  std::int64_t count(const std::string& sql) {
    auto query = ana_->conn.prepare(sql);
    EXPECT_TRUE(query.ok() && query.value().step().ok());
    return query.value().column_int(0);
  }
  DeviceIdentity device(const char* user, const char* id) {
    return identity_from_ids(user, id).value();
  }
  // Ana's group with Ben and Cy in it, the start accepted.
  void with_ben_and_cy() {
    // Both devices must be in the trust store before the add, which otherwise stops and asks for
    // their key directory entries.
    trust(*ben_, ben);
    trust(*cy_, cy);
    // An ASSERT in a helper returns from the helper alone. The calling test would go on and fail
    // at its own checks.
    ASSERT_TRUE(
        client_add_members(*ana_, group_, {package_of(*ben_), package_of(*cy_)}, {ben, cy}).ok());
    // Until acceptance is reported the commit is only pending. This step takes the group from
    // epoch 0 to 1 with three members, and frees it for the next change.
    ASSERT_TRUE(client_commit_accepted(*ana_, group_).ok());
  }

  // Optional because the devices can only be opened in SetUp, once the folder and the suite
  // parameter are at hand.
  std::optional<E2eClient> ana_, ben_, cy_;
  crypto::Bytes group_;
};

TEST_P(GroupMembershipTest, adding_two_people_journals_one_commit_with_its_welcome) {
  trust(*ben_, ben);
  trust(*cy_, cy);
  auto added = client_add_members(*ana_, group_, {package_of(*ben_), package_of(*cy_)}, {ben, cy});
  ASSERT_TRUE(added.ok()) << added.error().text();
  // The epoch recorded is the one the commit was made in, not the one it leads to: 0 here, while
  // the acceptance below returns 1.
  EXPECT_EQ(added.value().epoch, 0u);
  EXPECT_TRUE(added.value().welcome.has_value());
  EXPECT_TRUE(added.value().group_info.has_value());
  auto rows = client_outbox_commit_rows(*ana_, std::nullopt).value();
  ASSERT_EQ(rows.size(), 1u);
  // The caller and the journal hold equal commits, so a sender may work from either one.
  EXPECT_EQ(rows[0], added.value());
  // The pending commit is part of the saved group. The members change only with the acceptance
  // that follows.
  EXPECT_TRUE(stored().has_pending_commit());
  EXPECT_EQ(client_commit_accepted(*ana_, group_).value(), 1u);
  EXPECT_EQ(stored().members().size(), 3u);
}

TEST_P(GroupMembershipTest, a_refused_add_leaves_the_group_as_it_was_for_the_next_try) {
  trust(*ben_, ben);
  trust(*cy_, cy);
  ASSERT_TRUE(client_add_members(*ana_, group_, {package_of(*ben_)}, {ben}).ok());
  ASSERT_TRUE(client_commit_refused(*ana_, group_).ok());
  // A refusal drops both the pending commit and its journal row. Were either left behind, the
  // second add below could not be built as a first commit from epoch 0.
  EXPECT_EQ(stored().epoch(), 0u);
  EXPECT_EQ(stored().members().size(), 1u);
  EXPECT_FALSE(stored().has_pending_commit());
  EXPECT_EQ(count("SELECT count(*) FROM e2e_outbox_commit"), 0);

  // Ben offers a new key package for the second try. The accepted epoch is 1 and not 2, since the
  // refused commit never counted.
  auto again = client_add_members(*ana_, group_, {package_of(*ben_), package_of(*cy_)}, {ben, cy});
  ASSERT_TRUE(again.ok()) << again.error().text();
  EXPECT_EQ(client_commit_accepted(*ana_, group_).value(), 1u);
  EXPECT_EQ(stored().members().size(), 3u);
}

// The cases run one after another on the same group. That works only because each refusal leaves
// nothing pending; a commit left over from one case would change the error of the next.
TEST_P(GroupMembershipTest, each_unfit_key_package_is_refused_and_nothing_is_pending) {
  trust(*ben_, ben);
  trust(*cy_, cy);
  const crypto::Bytes good = package_of(*ben_);
  // The package itself stays whole and one byte follows it, so this case fails only if the decoder
  // insists on using up its input.
  crypto::Bytes appended = good;
  appended.push_back(0);
  crypto::Bytes broken = good;
  broken.back() ^= 0x01;  // the package's signature ends it
  // Same user, other suite, and no entry in Ana's trust store for this device. The expected error
  // names the suite and not missing keys, so the suite is judged before certification.
  E2eClient other_suite_ben = open_device(
      folder_ / "ben-other.db", ben, "00000000-0000-4000-8000-0000000000b2", !GetParam(), now_ms);
  // Dan is never trusted. His package is listed beside a good one of Ben's, which must not be
  // added on its own while Dan's keys are being asked for.
  E2eClient dan = open_device(folder_ / "dan.db", "3d6a4adc-4fc3-43f4-aa5b-2238f5eec649",
                              "00000000-0000-4000-8000-0000000000d1", GetParam(), now_ms);
  const std::string ben_text = std::string("chat:") + ben + ":" + ben_phone;
  const struct {
    const char* name;
    std::vector<crypto::Bytes> packages;
    std::vector<std::string> claimed;
    std::string error;  // empty: a malformed key package
  } cases[] = {
      {"a byte appended", {appended}, {ben}, ""},
      {"a GroupInfo in its place",
       {client_group_info(*ana_, group_).value()},
       {ben},
       "malformed key package: not a KeyPackage"},
      {"a broken signature", {broken}, {ben}, ""},
      {"another suite",
       {package_of(other_suite_ben)},
       {ben},
       "refused by policy: key package uses a different cipher suite"},
      {"the same device twice",
       {good, package_of(*ben_)},
       {ben},
       "refused by policy: device " + ben_text + " is already in the group"},
      {"a member already",
       {package_of(*ana_)},
       {ana},
       "refused by policy: device chat:0f8fad5b-d9cb-469f-a165-70867728950e:"
       "7c9e6679-7425-40de-944b-e07fc1f90ae7 is already in the group"},
      {"a user not asked for",
       {package_of(*cy_)},
       {ben},
       "refused by policy: key package of a user who was not asked for"},
      {"one device's keys unknown",
       {package_of(dan), good},
       {ben, "3d6a4adc-4fc3-43f4-aa5b-2238f5eec649"},
       R"(need the key directory entries of ["3d6a4adc-4fc3-43f4-aa5b-2238f5eec649"])"},
  };
  // A case passes only when the add fails, for the stated reason, with the stored group and the
  // journal untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto added = client_add_members(*ana_, group_, c.packages, c.claimed);
    ASSERT_FALSE(added.ok());
    if (!c.error.empty()) {
      EXPECT_EQ(added.error().text(), c.error);
    } else {
      EXPECT_EQ(added.error().kind(), E2eError::Kind::Malformed) << added.error().text();
      // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of
      // the text depends on where decoding or validation stopped.
      EXPECT_EQ(added.error().text().rfind("malformed key package: ", 0), 0u);
    }
    EXPECT_FALSE(stored().has_pending_commit());
    EXPECT_EQ(count("SELECT count(*) FROM e2e_outbox_commit"), 0);
  }
}

TEST_P(GroupMembershipTest, removing_takes_all_listed_members_or_none) {
  with_ben_and_cy();
  const DeviceIdentity ben_device = device(ben, ben_phone);
  // Ben's user id with a device id that no member has: membership is matched by device, not by
  // person.
  const DeviceIdentity stranger = device(ben, "00000000-0000-4000-8000-0000000000b9");
  EXPECT_EQ(client_remove_devices(*ana_, group_, {ben_device, stranger}).error().text(),
            "refused by policy: some devices are not in the group");
  EXPECT_FALSE(stored().has_pending_commit());

  // Ben's device is listed twice and removed once. The group goes from three members to two, and
  // the repeat is no error.
  auto removed = client_remove_devices(*ana_, group_, {ben_device, ben_device});
  ASSERT_TRUE(removed.ok()) << removed.error().text();
  // A removal brings nobody in, so there is no Welcome to send.
  EXPECT_FALSE(removed.value().welcome.has_value());
  EXPECT_EQ(removed.value().epoch, 1u);
  // Kept for comparison: the attempt refused next must not replace or alter the commit already
  // waiting.
  const auto journaled = client_outbox_commit_rows(*ana_, std::nullopt).value();

  // While that commit waits, no other change is made and the journal stays.
  auto again = client_remove_devices(*ana_, group_, {device(cy, cy_phone)});
  ASSERT_FALSE(again.ok());
  // The refusal comes from the MLS state itself, so its kind differs from the policy refusal of an
  // unknown device above.
  EXPECT_EQ(again.error().kind(), E2eError::Kind::MlsFailure);
  EXPECT_EQ(client_outbox_commit_rows(*ana_, std::nullopt).value(), journaled);

  ASSERT_TRUE(client_commit_accepted(*ana_, group_).ok());
  EXPECT_EQ(stored().members().size(), 2u);

  // Ben's leaf stays blank between Ana's and Cy's: the identities pass over it in leaf order.
  const auto members = client_group_member_identities(*ana_, group_);
  ASSERT_TRUE(members.ok());
  std::vector<std::string> identities;
  // Identities come back as raw bytes and are turned into text for comparison. The vector is
  // compared in order, so a change of leaf order would fail as well.
  for (const crypto::Bytes& id : members.value()) identities.emplace_back(id.begin(), id.end());
  EXPECT_EQ(identities,
            (std::vector<std::string>{identity_to_string(client_own_identity(*ana_).value()),
                                      identity_to_string(device(cy, cy_phone))}));
  EXPECT_EQ(client_group_member_identities(*ana_, crypto::Bytes{1, 2}).error().text(),
            "unknown group");
}

TEST_P(GroupMembershipTest, revoked_members_are_removed_but_this_device_is_passed_over) {
  with_ben_and_cy();
  // With nobody revoked the call succeeds and returns an empty optional, which is a different
  // result from an error.
  EXPECT_FALSE(client_remove_revoked_devices(*ana_, group_).value().has_value());
  // A revoked entry for this very device changes nothing.
  trust(*ana_, ana, true);
  EXPECT_FALSE(client_remove_revoked_devices(*ana_, group_).value().has_value());
  EXPECT_EQ(count("SELECT count(*) FROM e2e_outbox_commit"), 0);

  // This replaces Cy's row. Ana's own row is still marked revoked, so the removal has to pick out
  // Cy and skip Ana: three members become two.
  trust(*cy_, cy, true);
  auto removed = client_remove_revoked_devices(*ana_, group_);
  ASSERT_TRUE(removed.ok() && removed.value().has_value());
  ASSERT_TRUE(client_commit_accepted(*ana_, group_).ok());
  EXPECT_EQ(stored().members().size(), 2u);
}

TEST_P(GroupMembershipTest, only_a_group_the_server_never_accepted_is_discarded) {
  trust(*ben_, ben);
  // The steps up to the discard put rows in the tables that the loop later expects to be empty.
  // Without them a count of 0 would prove nothing.
  ASSERT_TRUE(client_bind_group_to_chat(*ana_, group_, chat).ok());
  ASSERT_TRUE(client_set_roster(*ana_, group_, {ana, ben}).ok());
  ASSERT_TRUE(client_add_members(*ana_, group_, {package_of(*ben_)}, {ben}).ok());
  // Written directly as SQL, because the test needs only a row carrying this group's id and not a
  // real message.
  auto message =
      ana_->conn.prepare("INSERT INTO e2e_outbox_message VALUES ('m', ?1, 0, x'00', x'00', 0)");
  ASSERT_TRUE(message.value().bind_blob(1, group_).step().ok());
  auto rejoin = ana_->conn.prepare("INSERT INTO e2e_rejoin VALUES (?1, 0)");
  ASSERT_TRUE(rejoin.value().bind_blob(1, group_).step().ok());

  // The group is still at epoch 0 with its first commit pending, so it may be discarded, and that
  // commit goes with it.
  ASSERT_TRUE(client_discard_group(*ana_, group_).ok());
  for (const char* table : {"e2e_outbox_commit", "e2e_outbox_message", "e2e_roster", "e2e_rejoin",
                            "e2e_chat", "mls_group_state"}) {
    // The count covers the whole table without a filter on the group. That is exact here because
    // Ana's file holds just this one group.
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table), 0) << table;
  }
  EXPECT_EQ(client_discard_group(*ana_, group_).error().text(), "unknown group");

  // A second group for the same chat, this time with its first commit accepted. From then on
  // others may be in it, and a discard is refused.
  const crypto::Bytes accepted = client_create_group(*ana_, chat).value();
  ASSERT_TRUE(client_add_members(*ana_, accepted, {package_of(*ben_)}, {ben}).ok());
  ASSERT_TRUE(client_commit_accepted(*ana_, accepted).ok());
  EXPECT_EQ(client_discard_group(*ana_, accepted).error().text(),
            "refused by policy: only a group the server never accepted can be discarded");
  // The refusal must also leave the stored state in place, not merely report an error.
  EXPECT_TRUE(mls_load_group(ana_->conn, accepted).value().has_value());
}

// The lambda gives each run a readable suffix instead of an index: false ends the test name in
// /hybrid, true in /classic.
INSTANTIATE_TEST_SUITE_P(BothSuites, GroupMembershipTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "classic" : "hybrid"; });

}  // namespace
}  // namespace zelto::chat_e2e
