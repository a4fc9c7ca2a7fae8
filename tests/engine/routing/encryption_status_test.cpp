// Where this computer stands with encryption: the decision over the directory entry, this
// device's key and the recovery blob, then the check itself against the fake key service, and
// whether the configuration counts as read for `e2e_required`.

#include "core/e2e/chat_status.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e {
namespace {

using namespace testing_support;

// Checks the encryption status twice: as a pure decision over hand-built directories, and as the
// engine reaches it by asking the fake key service. The decision tests fill a `Directory` with the
// devices made here and call `e2e_status_decide` directly. The fixture tests change the service or
// the local state between calls and compare `status_of`, which turns a status or an error code
// into one string. The last test also ties `e2e_required` to whether that engine has read the
// configuration.
Device listed(const core::Uuid& id, crypto::Bytes key) {
  Device device;
  device.device_id = id;
  device.signature_key = std::move(key);
  return device;
}

// A revoked entry wins over everything else. A device that is not listed is then judged by the
// blob alone: needs_recovery with one, needs_setup without. A listed device must hold the same
// key, or it is replaced whatever the blob says; only with a matching key does the blob choose
// between ready and needs_setup.
TEST(E2eStatusDecide, the_directory_the_local_key_and_the_recovery_blob_decide_in_order) {
  const core::Uuid here = uuid(device_a1);
  const core::Uuid other = uuid(device_a2);
  const crypto::Bytes key{1, 2, 3};
  // Same length as `key` and different only in the last byte, so the contents must be compared.
  // The {1, 2} case below is a prefix of `key`, which a comparison stopping at the shorter length
  // would accept.
  const crypto::Bytes another{1, 2, 4};
  const struct {
    const char* name;
    std::vector<Device> devices;
    std::vector<Device> revoked;
    std::optional<crypto::Bytes> local;
    bool recovery;
    E2eStatus status;
  } cases[] = {
      {"revoked, though also listed",
       {listed(here, key)},
       {listed(here, key)},
       key,
       true,
       E2eStatus::replaced},
      {"not listed, with a blob", {listed(other, key)}, {}, key, true, E2eStatus::needs_recovery},
      {"not listed, no blob", {}, {}, std::nullopt, false, E2eStatus::needs_setup},
      {"listed with this key and a blob", {listed(here, key)}, {}, key, true, E2eStatus::ready},
      {"listed with this key, no blob",
       {listed(here, key)},
       {},
       key,
       false,
       E2eStatus::needs_setup},
      {"listed with another key", {listed(here, another)}, {}, key, true, E2eStatus::replaced},
      {"listed, but no key here any more",
       {listed(here, key)},
       {},
       std::nullopt,
       true,
       E2eStatus::replaced},
      {"listed with a key of another length",
       {listed(here, {1, 2})},
       {},
       key,
       false,
       E2eStatus::replaced},
  };
  for (const auto& c : cases) {
    Directory directory;
    directory.devices = c.devices;
    directory.revoked_devices = c.revoked;
    EXPECT_EQ(e2e_status_decide(directory, here, c.local, c.recovery), c.status) << c.name;
  }
  EXPECT_EQ(e2e_status_text(E2eStatus::needs_recovery), "needs_recovery");
  EXPECT_EQ(e2e_status_text(E2eStatus::off), "off");
}

class EncryptionStatusTest : public EngineClientTest {
 protected:
  std::string status_of(TestDevice& device) {
    auto status = run(e2e_chat_status(device.engine));
    if (!status) return std::string(core::err_code(status.error()));
    return std::string(e2e_status_text(*status));
  }
  bool required(TestDevice& device) {
    auto answer = run(e2e_required(device.engine));
    EXPECT_TRUE(answer.ok());
    return answer.ok() && *answer;
  }
  void give_recovery(const std::string& user) {
    keys.set_recovery(user, b64(crypto::Bytes(93, 7)), 1);
  }
};

TEST_F(EncryptionStatusTest, each_state_of_a_computer_answers_its_status) {
  TestDevice& a1 = device(alice, device_a1);
  EXPECT_EQ(status_of(a1), "needs_setup") << "registered, but the account has no blob";
  give_recovery(alice);
  EXPECT_EQ(status_of(a1), "ready");

  TestDevice& a2 = device(alice, device_a2, false);
  EXPECT_EQ(status_of(a2), "needs_recovery") << "a fresh computer of an account with a blob";
  TestDevice& c1 = device(carol, device_c1, false);
  EXPECT_EQ(status_of(c1), "needs_setup");

  // The blob and the local key are still there, so only the revocation can turn the earlier
  // "ready" into "replaced"; the answer is not kept from the call before.
  keys.revoke_device(alice, device_a1);
  EXPECT_EQ(status_of(a1), "replaced");
}

TEST_F(EncryptionStatusTest, a_state_reset_here_while_the_server_lists_the_device_is_replaced) {
  TestDevice& a1 = device(alice, device_a1);
  give_recovery(alice);
  ASSERT_EQ(status_of(a1), "ready");
  // Only the local state goes; the service still lists the device. After the restart there is no
  // local key to match the listed one, and the existing blob does not turn that into
  // needs_recovery.
  std::filesystem::remove(a1.state_db());
  ASSERT_TRUE(restart_with_client(a1).ok());
  EXPECT_EQ(status_of(a1), "replaced") << "no identity, so no signature key here";
}

TEST_F(EncryptionStatusTest, an_unencrypting_server_still_counts_as_read_and_offline_does_not) {
  keys.set_config({"off", 16, 100, false});
  TestDevice& a1 = device(alice, device_a1, false);
  EXPECT_EQ(status_of(a1), "e2e.server_unencrypted");
  EXPECT_TRUE(required(a1));

  keys.set_config({"dms", 16, 100, false});
  // Set before Bob's device exists, so its engine has had no chance to read the configuration.
  // That a1 has read it does not count for b1.
  keys.set_offline(true);
  TestDevice& b1 = device(bob, device_b1, false);
  EXPECT_EQ(status_of(b1), "network.offline");
  EXPECT_FALSE(required(b1)) << "the configuration was never read";

  // Once read, the answer comes from the flags alone.
  keys.set_offline(false);
  // This check is what reads the configuration for b1, so that the question below can be answered
  // without a request.
  EXPECT_EQ(status_of(b1), "needs_setup");
  server.clear();
  EXPECT_TRUE(required(b1));
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zelto::e2e
