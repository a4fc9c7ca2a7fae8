// The published passive-client cases of suite 1: a member joins from a Welcome with the private
// keys of its key package (the tree in the Welcome or given beside it), reaches the published
// epoch authenticator, then takes in each epoch's proposals and commit and reaches that epoch's
// authenticator too. A case that needs pre-shared keys is followed up to where it first needs
// one and logged as outside the profile from there.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/group/welcome_join.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;

// The key packages of the published cases were made to be valid now.
constexpr std::uint64_t vectors_now = 1'700'000'000;

MLSMessage message_at(const nlohmann::json& object, const char* key) {
  auto message = decode_mls_message(hex_at(object, key));
  EXPECT_TRUE(message.ok()) << key << ": " << message.error().text;
  return message.ok() ? std::move(message).value() : MLSMessage{};
}

// A pre-shared key refusal in a case that names external pre-shared keys is outside the profile,
// and logged so; any other failure fails the test.
bool outside_profile(const Error& error, const nlohmann::json& c, const char* file,
                     std::size_t index, const std::string& where) {
  if (error.code != ErrorCode::psk_not_supported || c.at("external_psks").empty()) return false;
  std::printf("skipped %s case %zu from %s: pre-shared keys are outside the profile\n", file, index,
              where.c_str());
  return true;
}

struct Followed {
  std::size_t cases = 0;
  std::size_t epochs = 0;
};

void follow_case(const nlohmann::json& c, const char* file, std::size_t i, Followed& followed) {
  const KeyPackageIn key_package = std::get<KeyPackageIn>(message_at(c, "key_package").body);
  // The member's own key package, given with its private keys, as its store would give it back.
  const NewKeyPackage own = restore_key_package(
      key_package, key_package_ref(key_package).value(),
      {crypto::to_secret(hex_at(c, "init_priv")), crypto::to_secret(hex_at(c, "encryption_priv"))});
  const SignatureKeyPair signature_key{crypto::to_secret(hex_at(c, "signature_priv")),
                                       key_package.leaf_node.signature_key};
  std::optional<RatchetTree> given_tree;
  if (!c.at("ratchet_tree").is_null()) {
    auto tree = decode_ratchet_tree(hex_at(c, "ratchet_tree"));
    ASSERT_TRUE(tree.ok()) << tree.error().text;
    given_tree = std::move(tree).value();
  }

  auto staged = StagedWelcome::stage(std::get<Welcome>(message_at(c, "welcome").body), own,
                                     signature_key, given_tree);
  if (!staged.ok() && outside_profile(staged.error(), c, file, i, "its Welcome")) return;
  ASSERT_TRUE(staged.ok()) << staged.error().text;
  Group group = std::move(staged).value().join();
  ++followed.cases;
  EXPECT_EQ(test::to_hex(group.epoch_authenticator()),
            test::text_at(c, "initial_epoch_authenticator"));

  const auto& epochs = c.at("epochs");
  for (std::size_t e = 0; e < epochs.size(); ++e) {
    SCOPED_TRACE(testing::Message() << "epoch " << e);
    const std::string where = "epoch " + std::to_string(e);
    for (const auto& proposal_hex : epochs[e].at("proposals")) {
      auto proposal = decode_mls_message(from_hex(proposal_hex.get<std::string>()));
      ASSERT_TRUE(proposal.ok()) << proposal.error().text;
      auto received = group.process_proposal(proposal.value(), vectors_now);
      if (!received.ok() && outside_profile(received.error(), c, file, i, where)) return;
      ASSERT_TRUE(received.ok()) << received.error().text;
    }
    auto commit = group.stage_commit(message_at(epochs[e], "commit"), vectors_now);
    if (!commit.ok() && outside_profile(commit.error(), c, file, i, where)) return;
    ASSERT_TRUE(commit.ok()) << commit.error().text;
    ASSERT_TRUE(group.merge_staged_commit(std::move(commit).value()).ok());
    EXPECT_EQ(test::to_hex(group.epoch_authenticator()),
              test::text_at(epochs[e], "epoch_authenticator"));
    EXPECT_TRUE(group.proposals().empty());
    ++followed.epochs;
  }
}

Followed follow_published_cases(const char* file) {
  const auto cases = test::testdata_json(std::string("mls/") + file + ".json");
  Followed followed;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!test::in_suite_profile(cases[i], file, i)) continue;
    SCOPED_TRACE(testing::Message() << file << " case " << i);
    follow_case(cases[i], file, i, followed);
  }
  std::printf("%s: %zu cases joined, %zu epochs followed\n", file, followed.cases, followed.epochs);
  return followed;
}

TEST(PassiveClient, joins_from_each_published_welcome) {
  EXPECT_GT(follow_published_cases("passive-client-welcome").cases, 0u);
}

// Every published case of suite 1 starts from a Welcome with a pre-shared key: all are logged as
// outside the profile, and should one not be, its epochs are followed.
TEST(PassiveClient, follows_each_published_commit) {
  follow_published_cases("passive-client-handling-commit");
}

}  // namespace
}  // namespace zelto::mls
