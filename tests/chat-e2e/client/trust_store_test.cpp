/*
 * Exercises the trust tables of the client's SQLite state: the sequence counter, the account seed,
 * account key pins, trusted devices and items waiting for keys. The fixture opens a fresh database
 * and a client with a movable clock, then tests mix calls to the trust functions with raw SQL that
 * plants rows or reads back what was written. Leaf checks take two steps: trust_check_leaf refuses
 * a leaf at once or notes its person in the checker, and trust_need_keys_check then reports the
 * people noted. Tests pick distinctive numbers beforehand, so that a row left alone can be told
 * from one rewritten.
 */
#include "chat-e2e/client/trust_store.hpp"

#include <gtest/gtest.h>

#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_checker.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* me = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* my_device = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* bob = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";

// The device number is zero-padded to 12 digits, so 2 ends in 000000000002 and the id keeps its 36
// characters; the buffer holds those plus the terminator. Numbers longer than 12 digits would be
// cut off.
std::string identity_of(const char* user, int device) {
  char id[37];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", device);
  return std::string("chat:") + user + ":" + id;
}

crypto::Bytes key_of(std::uint8_t byte) { return crypto::Bytes(32, byte); }

class TrustStoreTest : public StateFolderTest {
 protected:
  // The base SetUp must run first, since it sets the path that open_client uses. The clock reads
  // now_ at every call, so a test moves time by assigning now_, without reopening the client.
  void SetUp() override {
    StateFolderTest::SetUp();
    client_.emplace(open_client());
    client_->clock = [this] { return now_; };
  }
  // The client starts without an identity; tests that need the own account key pinned call this
  // before storing it.
  void make_identity() {
    ASSERT_TRUE(client_create_identity(*client_, identity_from_ids(me, my_device).value()).ok());
  }
  void exec(const std::string& sql) { ASSERT_TRUE(client_->conn.exec(sql).ok()) << sql; }
  // Returns -1 when the step fails or yields no row, so a missing row is not mistaken for a stored
  // 0.
  std::int64_t number(const std::string& sql) {
    auto query = client_->conn.prepare(sql);
    EXPECT_TRUE(query.ok());
    auto row = query.value().step();
    return row.ok() && row.value() ? query.value().column_int(0) : -1;
  }
  // Plants a device row directly, bypassing any certificate check. The key is one byte repeated 32
  // times, so 7 here matches key_of(7) in a later leaf check.
  void trust(const std::string& identity, const char* user, std::uint8_t key, bool revoked) {
    auto insert = client_->conn.prepare("INSERT INTO e2e_trusted VALUES (?1, ?2, 16, ?3, ?4)");
    ASSERT_TRUE(insert.value()
                    .bind_text(1, identity)
                    .bind_text(2, user)
                    .bind_blob(3, key_of(key))
                    .bind(4, revoked ? 1 : 0)
                    .step()
                    .ok());
  }

  std::int64_t now_ = 1000;
  // Optional because the client can be opened only once SetUp has created the folder.
  std::optional<E2eClient> client_;
};

// The two blobs are 7 and 9 bytes long, one either side of the 8 bytes a valid counter takes. Both
// count as no value, so the next number is 1, and the counter is written back at full length. On
// the second round the replace also overwrites the 2 left by the first.
TEST_F(TrustStoreTest, the_sequence_counts_up_from_a_missing_or_broken_value) {
  for (const char* broken : {"x'00000000000000'", "x'000000000000000000'"}) {
    SCOPED_TRACE(broken);
    exec(std::string("INSERT OR REPLACE INTO e2e_meta VALUES ('trust_seq', ") + broken + ")");
    EXPECT_EQ(trust_seq_next(*client_).value(), 1u);
    EXPECT_EQ(trust_seq_next(*client_).value(), 2u);
    EXPECT_EQ(number("SELECT length(value) FROM e2e_meta WHERE key = 'trust_seq'"), 8);
  }
}

TEST_F(TrustStoreTest, the_account_key_reads_back_and_a_short_seed_is_malformed) {
  // No stored seed is a success holding an empty optional, not an error.
  EXPECT_FALSE(trust_load_account_key(*client_).value().has_value());
  auto key = account_key_generate();
  ASSERT_TRUE(key.ok());
  // Without an identity only the seed is stored.
  ASSERT_TRUE(trust_store_account_key(*client_, key.value()).ok());
  EXPECT_EQ(number("SELECT count(*) FROM e2e_pins"), 0);
  // Since just the seed was stored, an equal public key shows that loading derives the pair again
  // from it.
  auto loaded = trust_load_account_key(*client_);
  ASSERT_TRUE(loaded.ok() && loaded.value());
  EXPECT_EQ(loaded.value()->public_key, key.value().public_key);

  exec("UPDATE e2e_meta SET value = zeroblob(31) WHERE key = 'account_seed'");
  EXPECT_EQ(trust_load_account_key(*client_).error().text(), "malformed account key: 31");
}

// A failing read of the identity is no reason to skip the pin silently.
TEST_F(TrustStoreTest, storing_the_account_key_reports_an_unreadable_identity) {
  exec("INSERT INTO e2e_identity VALUES (1, 'not an identity', x'00', 16, 0)");
  auto stored = trust_store_account_key(*client_, account_key_generate().value());
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error().text(), "bad credential: identity lacks the chat: prefix");
  // The seed is written before the identity is read and stays when the pin step fails, so an error
  // from this call does not mean that nothing was stored.
  EXPECT_EQ(number("SELECT count(*) FROM e2e_meta WHERE key = 'account_seed'"), 1);
}

TEST_F(TrustStoreTest, the_own_pin_follows_the_account_key_and_drops_own_devices_on_change) {
  make_identity();
  auto key = account_key_generate().value();
  ASSERT_TRUE(trust_store_account_key(*client_, key).ok());
  // A nonzero learned_seq makes a later reset to 0 visible.
  exec(std::string("UPDATE e2e_pins SET learned_seq = 5 WHERE user_id = '") + me + "'");
  trust(identity_of(me, 2), me, 7, false);

  // With the clock moved on, pinned_at tells the cases apart: pinning the same key again leaves
  // 1000, 5 and the trusted device, while another key gives 2000, 0 and no trusted devices.
  now_ = 2000;
  ASSERT_TRUE(trust_pin_own_account_key(*client_, key.public_key).ok());
  EXPECT_EQ(number("SELECT pinned_at FROM e2e_pins"), 1000);
  EXPECT_EQ(number("SELECT learned_seq FROM e2e_pins"), 5);
  EXPECT_EQ(number("SELECT count(*) FROM e2e_trusted"), 1);

  ASSERT_TRUE(trust_pin_own_account_key(*client_, key_of(9)).ok());
  EXPECT_EQ(number("SELECT pinned_at FROM e2e_pins"), 2000);
  EXPECT_EQ(number("SELECT learned_seq FROM e2e_pins"), 0);
  EXPECT_EQ(number("SELECT count(*) FROM e2e_trusted"), 0);
}

TEST_F(TrustStoreTest, accepting_a_changed_key_is_for_contacts_only_while_the_seed_is_here) {
  make_identity();
  EXPECT_EQ(trust_accept_account_key(*client_, bob, crypto::Bytes(31, 1)).error().text(),
            "bad credential: an account key is 32 bytes");

  // No seed stored: oneself is pinned like a contact.
  ASSERT_TRUE(trust_accept_account_key(*client_, me, key_of(3)).ok());
  // From here the own key comes from the stored seed, so accepting a different one for oneself is
  // refused, though the same call passed just above.
  ASSERT_TRUE(trust_store_account_key(*client_, account_key_generate().value()).ok());
  EXPECT_EQ(trust_accept_account_key(*client_, me, key_of(4)).error().text(),
            "the server lists a different account key for me");

  // Bob starts with learned_seq 8 and one trusted device. Accepting a new key resets the first to
  // 0 and removes the second, as that device was trusted under the old key.
  exec(std::string("INSERT INTO e2e_pins VALUES ('") + bob + "', zeroblob(32), 1, 8)");
  trust(identity_of(bob, 1), bob, 7, false);
  ASSERT_TRUE(trust_accept_account_key(*client_, bob, key_of(5)).ok());
  EXPECT_EQ(number(std::string("SELECT learned_seq FROM e2e_pins WHERE user_id = '") + bob + "'"),
            0);
  EXPECT_EQ(number("SELECT count(*) FROM e2e_trusted"), 0);
}

TEST_F(TrustStoreTest, leaves_pass_refuse_or_collect_their_person) {
  const DeviceIdentity own = identity_from_ids(me, my_device).value();
  trust(identity_of(bob, 1), bob, 7, false);
  trust(identity_of(bob, 2), bob, 7, true);
  const struct {
    const char* name;
    std::string identity;
    std::uint8_t key;
    // True for a leaf already in the group, false for one being added. A revoked device with its
    // certified key passes as a member but cannot be added.
    bool existing;
    // Lets an unknown device of one's own pass without a key lookup, but only if it is already a
    // member.
    bool accept_own = false;
    // Set when trust_check_leaf itself must fail. If both this and needs are null, the leaf passes
    // outright.
    const char* refusal = nullptr;
    // The person whose keys are missing; the leaf check still succeeds and the later need-keys
    // check fails with this user id.
    const char* needs = nullptr;
  } cases[] = {
      {"this device", std::string("chat:") + me + ":" + my_device, 0xaa, false},
      {"this device, another key", std::string("chat:") + me + ":" + my_device, 0xab, false, false,
       "refused by policy: a leaf claims this device with another key"},
      {"certified", identity_of(bob, 1), 7, false},
      {"certified, another key", identity_of(bob, 1), 8, true, false,
       "refused by policy: device chat:1b4e28ba-2fa1-11d2-883f-0016d3cca427:"
       "00000000-0000-4000-8000-000000000001 has a key its account key did not certify"},
      {"revoked, added", identity_of(bob, 2), 7, false, false,
       "refused by policy: device chat:1b4e28ba-2fa1-11d2-883f-0016d3cca427:"
       "00000000-0000-4000-8000-000000000002 was revoked and cannot be added"},
      {"revoked, a member", identity_of(bob, 2), 7, true},
      {"revoked, a member, another key", identity_of(bob, 2), 8, true, false,
       "refused by policy: device chat:1b4e28ba-2fa1-11d2-883f-0016d3cca427:"
       "00000000-0000-4000-8000-000000000002 has a key its account key did not certify"},
      {"unknown", identity_of(bob, 3), 7, false, false, nullptr, bob},
      {"own unknown, a member, rejoining", identity_of(me, 4), 7, true, true},
      {"own unknown, added, rejoining", identity_of(me, 4), 7, false, true, nullptr, me},
      {"own unknown, a member", identity_of(me, 4), 7, true, false, nullptr, me},
      {"not an identity", "chat:x", 7, false, false, "bad credential: identity lacks a device id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new checker per case keeps people noted by one case out of the next. This device has no
    // trusted row, so it is judged against the key 0xaa given here.
    LeafChecker checker = leaf_checker_new(own, key_of(0xaa), client_->conn);
    checker.accept_own_devices = c.accept_own;
    auto checked =
        trust_check_leaf(checker, crypto::label_bytes(c.identity), key_of(c.key), c.existing);
    if (c.refusal) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error().text(), c.refusal);
      continue;
    }
    ASSERT_TRUE(checked.ok()) << checked.error().text();
    auto needs = trust_need_keys_check(std::move(checker));
    if (c.needs) {
      ASSERT_FALSE(needs.ok());
      EXPECT_EQ(needs.error().user_ids(), std::vector<std::string>{c.needs});
    } else {
      EXPECT_TRUE(needs.ok());
    }
  }

  LeafChecker checker = leaf_checker_new(own, key_of(0xaa), client_->conn);
  // Three unknown devices of one person must yield a single entry in the list of people.
  for (int device : {5, 6, 7}) {
    ASSERT_TRUE(
        trust_check_leaf(checker, crypto::label_bytes(identity_of(bob, device)), key_of(7), false)
            .ok());
  }
  EXPECT_EQ(trust_need_keys_check(std::move(checker)).error().text(),
            R"(need the key directory entries of ["1b4e28ba-2fa1-11d2-883f-0016d3cca427"])");
}

TEST_F(TrustStoreTest, an_item_waits_until_everyone_was_learned_since_it_was_asked) {
  const std::vector<std::string> people = {bob, me};
  // True means the item must wait. The first ask draws 1 from the sequence and stores it as
  // asked_seq.
  EXPECT_TRUE(trust_need_keys_wait(*client_, "item-1", people).value());
  EXPECT_EQ(number("SELECT asked_seq FROM e2e_need_keys"), 1);
  auto users = client_->conn.prepare("SELECT users FROM e2e_need_keys");
  ASSERT_TRUE(users.value().step().value());
  EXPECT_EQ(users.value().column_text(0), std::string("[\"") + bob + "\",\"" + me + "\"]");

  // Bob learned since, but I was never pinned: still waiting, asked again.
  exec(std::string("INSERT INTO e2e_pins VALUES ('") + bob + "', zeroblob(32), 1, 2)");
  EXPECT_TRUE(trust_need_keys_wait(*client_, "item-1", people).value());
  EXPECT_EQ(number("SELECT asked_seq FROM e2e_need_keys"), 2);

  // Both people now have learned_seq 3, above the asked_seq of 2, so the wait ends and the item's
  // row is deleted.
  exec("UPDATE e2e_pins SET learned_seq = 3");
  exec(std::string("INSERT INTO e2e_pins VALUES ('") + me + "', zeroblob(32), 1, 3)");
  EXPECT_FALSE(trust_need_keys_wait(*client_, "item-1", people).value());
  EXPECT_EQ(number("SELECT count(*) FROM e2e_need_keys"), 0);
}

}  // namespace
}  // namespace zelto::chat_e2e
