// A call's media keys from real groups of devices with their own state files, and the derivation
// against keys worked out by an independent script from a fixed exporter secret.
#include "chat-e2e/client/call_keys.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/hex.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/client/key_packages.hpp"
#include "chat-e2e/client/server_items.hpp"
#include "chat-e2e/client/state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr const char* chat = "5a8b1c2d-0000-4000-8000-00000000c4a7";
constexpr const char* call = "9b2f6a1e-4c3d-4e5f-8a7b-6c5d4e3f2a1b";
// Differs from call in its last digit alone, so keys that ignored part of the id would come out
// equal.
constexpr const char* other_call = "9b2f6a1e-4c3d-4e5f-8a7b-6c5d4e3f2a1c";
constexpr const char* ana = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* ana_laptop = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* ben = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
constexpr const char* ben_phone = "00000000-0000-4000-8000-0000000000b1";
constexpr const char* ana_phone = "00000000-0000-4000-8000-0000000000a2";
constexpr std::int64_t now_ms = 1'767'000'000'000;

std::string hex_of(const crypto::SecretBytes& bytes) {
  return base::hex_lower(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

// Reads two digits a byte: "a5" gives 10 * 16 + 5 = 165. The text must be hex digits in pairs, as
// a last single digit is not read.
crypto::Bytes from_hex(const std::string& text) {
  crypto::Bytes out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(base::hex_digit_value(text[i]) * 16 +
                                            base::hex_digit_value(text[i + 1])));
  }
  return out;
}

// The "name = value" lines of the golden file, repeated names in order.
std::multimap<std::string, std::string> golden_lines() {
  std::ifstream in(std::string(ZELTO_TESTDATA_DIR) + "/call/golden_keys.txt");
  std::multimap<std::string, std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first " = ", three characters long; lines without it, such as blank ones, are
    // passed over.
    const auto eq = line.find(" = ");
    if (eq != std::string::npos) lines.emplace(line.substr(0, eq), line.substr(eq + 3));
  }
  return lines;
}

TEST(CallKeysGolden, base_and_device_keys_match_the_independent_script) {
  const auto lines = golden_lines();
  // Also stops the test when the golden file could not be read, since the map is then empty.
  ASSERT_EQ(lines.count("device"), 2u);
  const crypto::Bytes secret = from_hex(lines.find("exporter_secret")->second);
  ASSERT_EQ(secret.size(), 32u);
  auto base_key = call_base_key_from_exporter(secret, lines.find("call_id")->second);
  ASSERT_TRUE(base_key.ok()) << base_key.error().text();
  EXPECT_EQ(hex_of(base_key.value()), lines.find("base_key")->second);

  auto device = lines.equal_range("device");
  auto key = lines.equal_range("device_key");
  // A multimap keeps equal names in the order they were inserted, so the n-th device line goes
  // with the n-th device_key line. The file must list both in the same order and in equal number,
  // because just the device range ends the loop.
  for (; device.first != device.second; ++device.first, ++key.first) {
    SCOPED_TRACE(device.first->second);
    EXPECT_EQ(hex_of(call_device_key(base_key.value(), device.first->second)), key.first->second);
  }
}

// Ana's laptop makes the chat's group; Ben's phone and Ana's phone join it.
class CallKeysGroupTest : public StateFolderTest {
 protected:
  void SetUp() override {
    // Runs first so that the base fixture is ready before folder_ is used for the other devices'
    // files.
    StateFolderTest::SetUp();
    ana_.emplace(open_with_identity(false, now_ms));
    ben_.emplace(open_device(folder_ / "ben.db", ben, ben_phone, false, now_ms));
    phone_.emplace(open_device(folder_ / "phone.db", ana, ana_phone, false, now_ms));
    group_ = client_create_group(*ana_, chat).value();
    // Keys are asked for by chat id, not by group id, so the group has to be bound to the chat
    // before any test calls keys_of.
    ASSERT_TRUE(client_bind_group_to_chat(*ana_, group_, chat).ok());
  }
  // Writes straight into the state of who that device belongs to user, with its identity and
  // signature key. Trust goes one way: two devices that are to trust each other need two calls.
  void trust(E2eClient& who, E2eClient& device, const char* user) {
    auto row = who.conn.prepare("INSERT OR REPLACE INTO e2e_trusted VALUES (?1, ?2, 16, ?3, 0)");
    ASSERT_TRUE(row.value()
                    .bind_text(1, identity_to_string(client_own_identity(device).value()))
                    .bind_text(2, user)
                    .bind_blob(3, client_signature_public_key(device).value())
                    .step()
                    .ok());
  }
  CallKeySet keys_of(E2eClient& device, const char* call_id = call) {
    auto keys = client_call_keys(device, chat, call_id);
    EXPECT_TRUE(keys.ok()) << keys.error().text();
    // Ends in a recorded failure and an empty set both for an error and for a chat that has no
    // keys. ASSERT cannot be used in a function that returns a value, so callers check sizes or
    // identities before they index the keys.
    if (!keys.ok() || !keys.value()) {
      ADD_FAILURE() << "no keys";
      return {};
    }
    return std::move(*keys.value());
  }
  static std::vector<std::string> identities(const CallKeySet& set) {
    std::vector<std::string> out;
    for (const auto& entry : set.keys) out.push_back(entry.identity);
    return out;
  }
  // Order counts: two devices agree just when they list the same identities in the same places,
  // with equal keys and the same epoch.
  static bool same(const CallKeySet& a, const CallKeySet& b) {
    if (a.epoch != b.epoch || a.keys.size() != b.keys.size()) return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
      if (a.keys[i].identity != b.keys[i].identity || a.keys[i].key != b.keys[i].key) return false;
    }
    return true;
  }

  // Optional because the devices can be opened only in SetUp, once there is a folder for their
  // files.
  std::optional<E2eClient> ana_, ben_, phone_;
  crypto::Bytes group_;
};

TEST_F(CallKeysGroupTest, a_group_of_this_device_alone_gives_its_own_key) {
  const CallKeySet set = keys_of(*ana_);
  EXPECT_EQ(set.epoch, 0u);
  // An entry's identity is the user id and the device id joined by a colon.
  ASSERT_EQ(identities(set), std::vector<std::string>{std::string(ana) + ":" + ana_laptop});
  EXPECT_EQ(set.keys[0].key.size(), call_key_bytes);
}

TEST_F(CallKeysGroupTest, a_chat_without_a_group_here_gives_none) {
  auto keys = client_call_keys(*ben_, chat, call);
  // Having no group is a normal answer: the call succeeds and holds no value. Ben has a state file
  // of his own here but has joined nothing.
  ASSERT_TRUE(keys.ok()) << keys.error().text();
  EXPECT_FALSE(keys.value().has_value());
}

TEST_F(CallKeysGroupTest, every_member_device_derives_the_same_keys_until_the_group_moves) {
  trust(*ben_, *ana_, ana);
  trust(*ben_, *phone_, ana);
  trust(*phone_, *ana_, ana);
  trust(*ana_, *ben_, ben);
  trust(*ana_, *phone_, ana);
  // The key packages and the user ids are parallel lists: Ben's package goes with ben, the phone's
  // with ana.
  auto added = client_add_members(*ana_, group_,
                                  {client_make_key_packages(*ben_, 1).value()[0],
                                   client_make_key_packages(*phone_, 1).value()[0]},
                                  {ben, ana});
  ASSERT_TRUE(added.ok()) << added.error().text();
  // Adding members makes a commit, and this call reports it as accepted. It comes before the keys
  // are read, which are then expected at epoch 1; the removal further down takes the same two
  // steps to epoch 2.
  ASSERT_TRUE(client_commit_accepted(*ana_, group_).ok());
  // Ben joins from the welcome that the add returned. Ana's phone never handles it in this test:
  // its key package is enough to make it a member whose key the others derive.
  auto joined = client_join_welcome(*ben_, ServerItem{"w:1", *added.value().welcome});
  ASSERT_TRUE(joined.ok()) << joined.error().text();
  ASSERT_TRUE(std::holds_alternative<inbox::Joined>(joined.value()));
  // The binding is kept by each device for itself, so Ana's does not help Ben.
  ASSERT_TRUE(client_bind_group_to_chat(*ben_, group_, chat).ok());

  const CallKeySet at_ana = keys_of(*ana_);
  const CallKeySet at_ben = keys_of(*ben_);
  EXPECT_EQ(at_ana.epoch, 1u);
  EXPECT_TRUE(same(at_ana, at_ben));
  // Ana's two devices: one user id, two device ids, two keys.
  ASSERT_EQ(identities(at_ana), (std::vector<std::string>{std::string(ana) + ":" + ana_laptop,
                                                          std::string(ben) + ":" + ben_phone,
                                                          std::string(ana) + ":" + ana_phone}));
  // Entries 0 and 2 are Ana's laptop and phone, with Ben's phone between them. A key made from the
  // user id alone would be equal for both.
  EXPECT_NE(at_ana.keys[0].key, at_ana.keys[2].key);
  // Another call of the same chat and epoch has keys of its own.
  const CallKeySet other = keys_of(*ana_, other_call);
  EXPECT_NE(other.keys[0].key, at_ana.keys[0].key);

  // Ana's phone is taken out: the new epoch's keys differ, and Ben has them once he applies it.
  auto removed = client_remove_devices(*ana_, group_, {identity_from_ids(ana, ana_phone).value()});
  ASSERT_TRUE(removed.ok()) << removed.error().text();
  ASSERT_TRUE(client_commit_accepted(*ana_, group_).ok());
  const CallKeySet after = keys_of(*ana_);
  EXPECT_EQ(after.epoch, 2u);
  // The laptop and Ben's phone are left.
  ASSERT_EQ(after.keys.size(), 2u);
  // Entry 0 is compared for the laptop, which stays a member: its key must change too, or the
  // removed phone could go on using the one it knew.
  EXPECT_NE(after.keys[0].key, at_ana.keys[0].key);
  // Ben's keys come from his own state file, so Ana's accepted commit does not move them.
  EXPECT_TRUE(same(keys_of(*ben_), at_ben));  // not applied yet

  // Handling the removal commit brings Ben to the new epoch, and his whole set, epoch included,
  // then equals Ana's.
  auto applied = client_process_item(*ben_, {ServerItem{"c:2", removed.value().commit_msg}});
  ASSERT_TRUE(applied.ok()) << applied.error().text();
  EXPECT_TRUE(same(keys_of(*ben_), after));
}

}  // namespace
}  // namespace zelto::chat_e2e
