// Learning people's keys from the fake key directory into a real state database: the account
// key pinned at first contact and never replaced by a learning, certified devices trusted with
// their first key, revocations marked, and every refusal storing nothing.

#include "core/e2e/trust_learning.hpp"
#include "base/random.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "core/e2e/engine_errors.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;
using core::testing_support::LogCapture;

// The tests tell keys apart by their fill byte: key_bytes(1) and key_bytes(5) have the same length
// and differ in value, so a stored key that was replaced shows up in a plain comparison.
crypto::Bytes key_bytes(std::uint8_t fill) { return crypto::Bytes(32, fill); }

// The form under which e2e_trusted stores a device, "chat:<user>:<device>". A query that built it
// in another way would find no row and read as if the device were not trusted.
std::string identity_of(const std::string& user, const std::string& device) {
  return "chat:" + user + ":" + device;
}

class TrustLearningTest : public EngineTest {
 protected:
  // The one device that learns is opened here, so every test starts with a working state database
  // and may call learn at once.
  void SetUp() override {
    EngineTest::SetUp();
    a1_ = &add_device(alice, device_a1);
    ASSERT_TRUE(open(*a1_).ok());
  }

  // Runs one learning for one person on the open state. A refusal comes back as the result's
  // error, whose code the tests compare.
  core::CoreResult<void> learn(const std::string& user) {
    return with_state(*a1_, [&](EngineState& state) {
      return e2e_learn_user_keys(*a1_->engine, state, a1_->token, uuid(user));
    });
  }

  // The first column of the first row. A query without a row gives -1 and one that cannot be
  // prepared gives -2, so neither is mistaken for a stored 0 or a count of 0.
  std::int64_t number(const std::string& sql) {
    return inspect(*a1_, [sql](EngineState* state) -> std::int64_t {
      auto query = state->client.conn.prepare(sql);
      if (!query.ok()) return -2;
      auto row = query.value().step();
      return row.ok() && row.value() ? query.value().column_int(0) : -1;
    });
  }
  // A query without a row gives empty bytes, so comparing the result with a real key fails the
  // expectation when nothing was stored.
  crypto::Bytes blob(const std::string& sql) {
    return inspect(*a1_, [sql](EngineState* state) {
      auto query = state->client.conn.prepare(sql);
      auto row = query.value().step();
      return row.ok() && row.value() ? query.value().column_blob(0) : crypto::Bytes{};
    });
  }
  // The counter of learnings, kept as a blob with its most significant byte first: the bytes 01 02
  // read as 1 << 8 | 2 = 258. Before the first stored learning there is no value, the loop does
  // not run and the result is 0.
  std::int64_t trust_seq() {
    const crypto::Bytes value = blob("SELECT value FROM e2e_meta WHERE key = 'trust_seq'");
    std::int64_t seq = 0;
    for (std::uint8_t byte : value) seq = seq << 8 | byte;
    return seq;
  }
  // Gives 0 for a device of Bob's that is trusted, 1 for one marked revoked and -1 for one that
  // has no row at all.
  std::int64_t revoked(const std::string& device) {
    return number("SELECT revoked FROM e2e_trusted WHERE identity = '" + identity_of(bob, device) +
                  "'");
  }
  std::int64_t trusted_rows() { return number("SELECT count(*) FROM e2e_trusted"); }

  TestDevice* a1_ = nullptr;
  const chat_e2e::AccountKey bob_key_ = new_account_key();
};

TEST_F(TrustLearningTest, first_contact_pins_the_key_and_trusts_the_certified_devices) {
  // The last argument of the second device is its suite, read back below as 1. It proves that the
  // suite is stored per device and not assumed.
  publish(bob, bob_key_,
          {certified(bob_key_, bob, device_b1, key_bytes(1)),
           certified(bob_key_, bob, device_c1, key_bytes(2), 1)});
  ASSERT_TRUE(learn(bob).ok());
  EXPECT_EQ(blob("SELECT account_key FROM e2e_pins WHERE user_id = '" + bob + "'"),
            bob_key_.public_key);
  // The time comes from the test's clock, which stands still here, so an exact comparison holds.
  EXPECT_EQ(number("SELECT pinned_at FROM e2e_pins"), chat_e2e::e2e_ms_since_epoch(clock->now()));
  const std::int64_t first_seq = trust_seq();
  EXPECT_EQ(number("SELECT learned_seq FROM e2e_pins"), first_seq);
  EXPECT_EQ(trusted_rows(), 2);
  EXPECT_EQ(number("SELECT suite FROM e2e_trusted WHERE identity = '" +
                   identity_of(bob, device_c1) + "'"),
            1);
  EXPECT_EQ(revoked(device_b1), 0);

  // Learning an unchanged directory adds no pin and no device, but it still counts: the counter
  // and the pin's learned_seq both go from first_seq to first_seq + 1.
  ASSERT_TRUE(learn(bob).ok());
  EXPECT_EQ(trusted_rows(), 2);
  EXPECT_EQ(number("SELECT count(*) FROM e2e_pins"), 1);
  EXPECT_EQ(trust_seq(), first_seq + 1);
  EXPECT_EQ(number("SELECT learned_seq FROM e2e_pins"), first_seq + 1);
}

TEST_F(TrustLearningTest, a_changed_account_key_stores_nothing_and_is_kept_for_acceptance) {
  publish(bob, bob_key_, {certified(bob_key_, bob, device_b1, key_bytes(1))});
  ASSERT_TRUE(learn(bob).ok());
  const std::int64_t seq = trust_seq();

  const chat_e2e::AccountKey other = new_account_key();
  // The new account key certifies both a known device with other key bytes and a device not seen
  // before. Neither may reach the trust table, so the count below stays at 1.
  publish(bob, other,
          {certified(other, bob, device_b1, key_bytes(9)),
           certified(other, bob, device_c1, key_bytes(8))});
  auto changed = learn(bob);
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(core::err_code(changed.error()), code_key_changed);
  EXPECT_EQ(blob("SELECT account_key FROM e2e_pins"), bob_key_.public_key);
  EXPECT_EQ(trusted_rows(), 1);
  // A refused learning does not use up a number of the counter.
  EXPECT_EQ(trust_seq(), seq);
  // The offered key is held in the engine's state under the person's id, apart from the pin in the
  // database, which keeps the old key. A missing entry gives empty bytes and so fails the
  // comparison.
  EXPECT_EQ(inspect(*a1_,
                    [](EngineState* state) {
                      const auto kept = state->changed_account_keys.find(bob);
                      return kept == state->changed_account_keys.end() ? crypto::Bytes{}
                                                                       : kept->second.public_key;
                    }),
            other.public_key);

  // The directory back on the pinned key: the offered change is moot.
  publish(bob, bob_key_, {certified(bob_key_, bob, device_b1, key_bytes(1))});
  // A learning that finds the pinned key again succeeds and also drops the kept offer, so a later
  // acceptance cannot take up a key the directory no longer lists.
  ASSERT_TRUE(learn(bob).ok());
  EXPECT_TRUE(
      inspect(*a1_, [](EngineState* state) { return state->changed_account_keys.empty(); }));
}

// The cases run one after another on the same database. That works because each must leave it
// empty: a case that stored a pin, a device or a counter value would fail its own zero checks.
TEST_F(TrustLearningTest, an_entry_that_cannot_be_trusted_stores_nothing) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string_view code;
  };
  const Case cases[] = {
      {"no account key",
       [&] {
         keys.change([&](fake::KeyServiceState& state) {
           state.account(bob).account_key.reset();
           state.account(bob).devices = {certified(bob_key_, bob, device_b1, key_bytes(1))};
           return 0;
         });
       },
       code_not_ready},
      {"only revoked devices",
       [&] {
         // The certificate is good and only the flag is set, so the refusal comes from having no
         // current device left to trust.
         auto device = certified(bob_key_, bob, device_b1, key_bytes(1));
         device.revoked = true;
         publish(bob, bob_key_, {device});
       },
       code_not_ready},
      {"an account key of 31 bytes",
       [&] {
         // Starts from a valid entry and replaces only the account key. The text is still valid
         // base64, so what is refused is the length of 31 bytes, with another code than an entry
         // that is merely not ready.
         publish(bob, bob_key_, {certified(bob_key_, bob, device_b1, key_bytes(1))});
         keys.set_account_key(bob, b64(crypto::Bytes(31, 7)));
       },
       code_local},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    auto refused = learn(bob);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(core::err_code(refused.error()), c.code);
    EXPECT_EQ(number("SELECT count(*) FROM e2e_pins"), 0);
    EXPECT_EQ(trusted_rows(), 0);
    EXPECT_EQ(trust_seq(), 0);
  }
}

TEST_F(TrustLearningTest, revocations_are_marked_and_never_undone) {
  auto both = certified(bob_key_, bob, device_b1, key_bytes(1));
  auto revoked_new = certified(bob_key_, bob, device_c1, key_bytes(2));
  revoked_new.revoked = true;
  // Certified by a key that is not Bob's. Its entry must leave no row, not even a revoked one,
  // which the -1 below shows.
  auto forged = certified(new_account_key(), bob, device_a2, key_bytes(3));
  forged.revoked = true;
  publish(bob, bob_key_, {both, revoked_new, forged});
  // The same device current and revoked: stored, then marked in the same learning.
  keys.change([&](fake::KeyServiceState& state) {
    auto again = both;
    again.revoked = true;
    state.account(bob).devices.push_back(again);
    return 0;
  });
  ASSERT_TRUE(learn(bob).ok());
  EXPECT_EQ(revoked(device_b1), 1);
  EXPECT_EQ(revoked(device_c1), 1);
  EXPECT_EQ(revoked(device_a2), -1);

  // The directory now lists both devices as current with the same keys. The marks must stay at 1:
  // a revocation goes one way, whatever the directory says later.
  publish(bob, bob_key_, {both, certified(bob_key_, bob, device_c1, key_bytes(2))});
  ASSERT_TRUE(learn(bob).ok());
  EXPECT_EQ(revoked(device_b1), 1);
  EXPECT_EQ(revoked(device_c1), 1);
}

TEST_F(TrustLearningTest, a_known_device_offered_with_a_new_key_keeps_its_old_one) {
  LogCapture& log = LogCapture::every_level();
  publish(bob, bob_key_, {certified(bob_key_, bob, device_b1, key_bytes(1))});
  ASSERT_TRUE(learn(bob).ok());
  // One known device with new key bytes under a valid certificate, one new device certified by a
  // foreign key, and one good new device. Only the last is stored, so the rows go from 1 to 2.
  publish(bob, bob_key_,
          {certified(bob_key_, bob, device_b1, key_bytes(5)),
           certified(new_account_key(), bob, device_c1, key_bytes(6)),
           certified(bob_key_, bob, device_a2, key_bytes(7))});
  // Drops the lines of the first learning, so the ones checked below come from the second.
  log.take();
  ASSERT_TRUE(learn(bob).ok());
  EXPECT_EQ(blob("SELECT signature_key FROM e2e_trusted WHERE identity = '" +
                 identity_of(bob, device_b1) + "'"),
            key_bytes(1));
  EXPECT_EQ(trusted_rows(), 2);
  const std::string lines = log.take();
  EXPECT_NE(lines.find("devices with a bad certificate"), std::string::npos);
  EXPECT_NE(lines.find("user=" + bob), std::string::npos);
  // Both the changed key of the known device and the foreign certificate count as rejected, while
  // the learning as a whole succeeds.
  EXPECT_NE(lines.find("rejected=2"), std::string::npos) << lines;
}

TEST_F(TrustLearningTest, the_signed_in_persons_own_key_must_be_the_one_this_device_holds) {
  LogCapture& log = LogCapture::every_level();
  const chat_e2e::AccountKey mine = new_account_key();
  // The device needs its own identity and account key before there is anything to compare the
  // directory with. The key is stored only if creating the identity succeeded.
  ASSERT_TRUE(inspect(*a1_, [&](EngineState* state) {
    auto identity = chat_e2e::identity_from_ids(alice, device_a1);
    return chat_e2e::client_create_identity(state->client, identity.value()).ok() &&
           chat_e2e::trust_store_account_key(state->client, mine).ok();
  }));
  // Counted after the set-up and compared as a difference, so the test does not depend on whether
  // storing the own account key adds a pin.
  const std::int64_t pins = number("SELECT count(*) FROM e2e_pins");

  const chat_e2e::AccountKey other = new_account_key();
  publish(alice, other, {certified(other, alice, device_a2, key_bytes(4))});
  log.take();
  auto refused = learn(alice);
  EXPECT_EQ(core::err_code(refused.error()), code_own_key_mismatch);
  EXPECT_NE(log.take().find("the server lists an account key for me that is not mine"),
            std::string::npos);
  EXPECT_EQ(number("SELECT count(*) FROM e2e_pins"), pins);
  EXPECT_EQ(trusted_rows(), 0);

  // Once the directory lists the key this device holds, the person's other computer is learned
  // like any contact's device.
  publish(alice, mine, {certified(mine, alice, device_a2, key_bytes(4))});
  ASSERT_TRUE(learn(alice).ok());
  EXPECT_EQ(blob("SELECT account_key FROM e2e_pins WHERE user_id = '" + alice + "'"),
            mine.public_key);
  EXPECT_EQ(trusted_rows(), 1);
}

TEST_F(TrustLearningTest, needed_keys_are_learned_in_turn_and_coded_failures_collected) {
  const chat_e2e::AccountKey carol_key = new_account_key();
  publish(bob, bob_key_, {certified(bob_key_, bob, device_b1, key_bytes(1))});
  publish(carol, carol_key, {certified(carol_key, carol, device_c1, key_bytes(2))});
  const std::string nobody = "dddddddd-0000-4000-8000-0000000000ff";
  // Two good people stand around two bad entries: an id the directory has no keys for and a text
  // that is no id. Carol comes last, so her pin shows that the failures did not stop the run.
  auto learned = with_state(*a1_, [&](EngineState& state) {
    return e2e_learn_needed_keys(*a1_->engine, state, a1_->token,
                                 {bob, nobody, "not a uuid", carol});
  });
  // The call itself succeeds. The failures are its value, as pairs of the id asked for and the
  // error code, in the order asked.
  ASSERT_TRUE(learned.ok());
  const std::vector<std::pair<std::string, std::string>> expected{{nobody, "e2e.not_ready"},
                                                                  {"not a uuid", "e2e.local"}};
  EXPECT_EQ(*learned, expected);
  EXPECT_EQ(number("SELECT count(*) FROM e2e_pins"), 2);
}

TEST_F(TrustLearningTest, a_network_failure_ends_the_run_of_needed_keys) {
  const chat_e2e::AccountKey carol_key = new_account_key();
  publish(bob, bob_key_, {certified(bob_key_, bob, device_b1, key_bytes(1))});
  publish(carol, carol_key, {certified(carol_key, carol, device_c1, key_bytes(2))});
  // Only Carol's request fails, and Alice is asked for after her. The path has no leading slash
  // here, while the recorded requests below have one.
  keys.fail_next("GET", "v1/e2e/users/" + carol + "/devices", {fake::KeyServiceFault::offline});
  auto learned = with_state(*a1_, [&](EngineState& state) {
    return e2e_learn_needed_keys(*a1_->engine, state, a1_->token, {bob, carol, alice});
  });
  ASSERT_FALSE(learned.ok());
  EXPECT_EQ(core::err_code(learned.error()), "network.offline");
  // No request for Alice went out: a network failure is returned as the run's own error at once
  // and not collected like a coded refusal.
  EXPECT_TRUE(server.requests_to("GET", "/v1/e2e/users/" + alice + "/devices").empty());
}

}  // namespace
}  // namespace zelto::e2e
