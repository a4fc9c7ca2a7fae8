/*
 * Makes key packages on a device with its own state file and checks both what is returned and what
 * is stored. Packages are decoded from their wire form, so suite, capabilities and lifetime are
 * judged as a receiver would see them. The row count in the state file shows that a batch is saved
 * completely or not at all. Identity comes first: without one, no package can be made.
 */
#include "chat-e2e/client/key_packages.hpp"

#include <gtest/gtest.h>

#include <set>

#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "state_folder.hpp"

namespace zelto::chat_e2e {
namespace {

using KeyPackagesTest = StateFolderTest;

std::int64_t stored_packages(E2eClient& client) {
  auto query = client.conn.prepare("SELECT count(*) FROM mls_key_package");
  EXPECT_TRUE(query.ok() && query.value().step().ok());
  return query.value().column_int(0);
}

// A wrong message type makes std::get throw, which fails the test.
mls::KeyPackageIn read_back(const crypto::Bytes& bytes) {
  auto message = mls::decode_mls_message(bytes);
  EXPECT_TRUE(message.ok());
  return std::get<mls::KeyPackageIn>(message.value().body);
}

TEST_F(KeyPackagesTest, a_batch_is_stored_whole_and_names_only_the_clients_suite) {
  for (bool classic : {false, true}) {
    SCOPED_TRACE(classic);
    // Each round starts from a new file; otherwise the second count would include the first
    // round's 50 rows.
    std::filesystem::remove(path_);
    E2eClient client = open_with_identity(classic, 1'767'000'000'000);
    auto made = client_make_key_packages(client, 50);
    ASSERT_TRUE(made.ok()) << made.error().text();
    ASSERT_EQ(made.value().size(), 50u);
    // A set drops repeats, so 50 entries mean that no two packages are equal.
    EXPECT_EQ(std::set<crypto::Bytes>(made.value().begin(), made.value().end()).size(), 50u);
    EXPECT_EQ(stored_packages(client), 50);
    const mls::KeyPackageIn first = read_back(made.value().front());
    const std::uint16_t suite = classic ? 1 : 16;
    EXPECT_EQ(first.cipher_suite, suite);
    EXPECT_EQ(first.leaf_node.capabilities.cipher_suites, std::vector<std::uint16_t>{suite});
    EXPECT_TRUE(first.extensions.empty());
    auto ref = mls::key_package_ref(first);
    ASSERT_TRUE(ref.ok());
    // The reference computed from the public bytes finds the stored entry.
    EXPECT_TRUE(mls_load_key_package(client.conn, ref.value()).value().has_value());
  }
}

TEST_F(KeyPackagesTest, lifetimes_follow_the_clock_of_each_package) {
  E2eClient client = open_with_identity(false, 1'767'000'000'000);
  const auto first = read_back(client_make_key_packages(client, 1).value()[0]);
  // One second later, given in milliseconds; lifetimes are in whole seconds.
  client.clock = [] { return std::int64_t{1'767'000'001'000}; };
  const auto second = read_back(client_make_key_packages(client, 1).value()[0]);
  EXPECT_EQ(first.leaf_node.lifetime.not_before, 1'767'000'000u - 3600);
  // The lifetime opens an hour before the clock and ends 84 days after it: 7,257,600 / 86,400 =
  // 84.
  EXPECT_EQ(first.leaf_node.lifetime.not_after, 1'767'000'000u + 7'257'600);
  EXPECT_EQ(second.leaf_node.lifetime.not_before, first.leaf_node.lifetime.not_before + 1);
}

TEST_F(KeyPackagesTest, a_failure_inside_the_batch_stores_none_of_it) {
  E2eClient client = open_with_identity(false, 1'767'000'000'000);
  // The 30th insert is refused.
  ASSERT_TRUE(client.conn
                  .exec("CREATE TRIGGER thirtieth BEFORE INSERT ON mls_key_package "
                        "WHEN (SELECT count(*) FROM mls_key_package) = 29 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                  .ok());
  auto made = client_make_key_packages(client, 50);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().kind(), E2eError::Kind::MlsFailure);
  // The 29 rows inserted before the refusal are rolled back too.
  EXPECT_EQ(stored_packages(client), 0);

  std::filesystem::remove(path_);
  E2eClient no_identity = open_client();
  EXPECT_EQ(client_make_key_packages(no_identity, 1).error().text(),
            "this device has no identity yet");
  EXPECT_EQ(stored_packages(no_identity), 0);
}

}  // namespace
}  // namespace zelto::chat_e2e
