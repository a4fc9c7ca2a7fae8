// Key packages across the two implementations: the independent member's validates under our
// rules, and it adds a member by a key package of ours; we open its Welcome with our init key to
// a GroupInfo whose signature and confirmation tag hold, and our key schedule from its joiner
// secret gives the epoch authenticator and exported secret it has.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "base/random.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/key_packages/key_package_validation.hpp"
#include "chat-e2e/mls/key_packages/new_key_package.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"
#include "chat-e2e/mls/mls_peer.hpp"
#include "chat-e2e/mls/tree/node.hpp"
#include "chat-e2e/mls/wire/wire_value.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using nlohmann::json;
using test::from_hex;
using test::to_hex;

const CipherSuite& suite_1() { return *cipher_suite(1).value(); }

std::uint64_t now() { return static_cast<std::uint64_t>(std::time(nullptr)); }

// The ratchet tree extension's nodes, blanks as nothing.
std::vector<std::optional<Node>> ratchet_tree_of(const GroupInfo& group_info) {
  for (const auto& extension : group_info.extensions) {
    if (extension.type != ratchet_tree_extension_type) continue;
    auto nodes = decode_value(extension.data, [](WireReader& reader) {
      std::vector<std::optional<Node>> read;
      reader.vector_of([&](WireReader& item) {
        read.push_back(item.present() ? std::optional<Node>(read_node(item)) : std::nullopt);
      });
      return read;
    });
    if (!nodes.ok()) throw std::runtime_error("ratchet tree: " + nodes.error().text);
    return nodes.value();
  }
  throw std::runtime_error("no ratchet tree extension");
}

TEST(PeerKeyPackages, theirs_validates_under_our_rules) {
  test::MlsPeer peer;
  const auto made = peer.call({{"op", "key_package"}, {"identity", "626f62"}});
  auto message = decode_mls_message(from_hex(made.at("key_package").get<std::string>()));
  ASSERT_TRUE(message.ok()) << message.error().text;
  const auto status = validate_key_package(std::get<KeyPackageIn>(message.value().body), 1, now());
  EXPECT_TRUE(status.ok()) << status.error().text;
}

TEST(PeerKeyPackages, they_add_ours_and_we_open_their_welcome_to_the_epoch_they_are_in) {
  base::SystemRandom random;
  const auto signature_key = generate_signature_key_pair(random).value();
  const Lifetime lifetime{now() - 3600, now() + 7 * 24 * 3600};
  const auto ours =
      make_key_package(suite_1(), {{'o', 'u', 'r', 's'}}, signature_key, lifetime, random).value();
  const auto encoded = encode_mls_message({ours.key_package.content()}).value();

  test::MlsPeer alice;
  const auto in = [](json request) {
    request["group"] = "g";
    return request;
  };
  alice.call(in({{"op", "create_group"}, {"group_id", "0c0d"}, {"identity", "616c696365"}}));
  const auto added = alice.call(in({{"op", "add"}, {"key_packages", {to_hex(encoded)}}}));
  EXPECT_EQ(added.at("added"), json::array({1}));
  const auto state = alice.call(in({{"op", "state"}}));
  EXPECT_EQ(state.at("members").at(1).at("identity"), "6f757273");

  auto welcome_message = decode_mls_message(from_hex(added.at("welcome").get<std::string>()));
  ASSERT_TRUE(welcome_message.ok()) << welcome_message.error().text;
  const auto& welcome = std::get<Welcome>(welcome_message.value().body);
  auto secrets =
      open_group_secrets(suite_1(), welcome, ours.ref, ours.private_keys.init_private_key);
  ASSERT_TRUE(secrets.ok()) << secrets.error().text;
  auto group_info = open_group_info(welcome, secrets.value().joiner_secret);
  ASSERT_TRUE(group_info.ok()) << group_info.error().text;
  const GroupContext& context = group_info.value().group_context;
  EXPECT_EQ(context.group_id, from_hex("0c0d"));
  EXPECT_EQ(context.epoch, 1u);

  auto epoch = epoch_secrets_from_joiner(secrets.value().joiner_secret, zero_secret(),
                                         encode_group_context(context).value());
  ASSERT_TRUE(epoch.ok()) << epoch.error().text;
  EXPECT_TRUE(verify_confirmation_tag(epoch.value().confirmation_key,
                                      context.confirmed_transcript_hash,
                                      group_info.value().confirmation_tag)
                  .ok());
  EXPECT_EQ(to_hex(epoch.value().epoch_authenticator), state.at("epoch_authenticator"));
  const json exported = {
      {"op", "export"}, {"label", "chat keys"}, {"context", "01"}, {"length", 32}};
  EXPECT_EQ(
      to_hex(mls_exporter(epoch.value().exporter_secret, "chat keys", from_hex("01"), 32).value()),
      alice.call(in(exported)).at("secret"));

  // The tree it sends holds its leaf, whose key signed the GroupInfo, and ours as we made it.
  const auto tree = ratchet_tree_of(group_info.value());
  ASSERT_GE(tree.size(), 3u);
  ASSERT_TRUE(tree[0].has_value() && tree[2].has_value());
  const auto& signer = std::get<LeafNode>(*tree[0]);
  EXPECT_EQ(group_info.value().signer, 0u);
  EXPECT_TRUE(verify_group_info(group_info.value(), signer.signature_key).ok());
  EXPECT_EQ(std::get<LeafNode>(*tree[2]), ours.key_package.leaf_node());

  // The GroupInfo it gives on its own, for a joiner by external commit, is of the same epoch.
  const auto asked = alice.call(in({{"op", "group_info"}})).at("group_info").get<std::string>();
  auto published = decode_mls_message(from_hex(asked));
  ASSERT_TRUE(published.ok()) << published.error().text;
  const auto& published_info = std::get<GroupInfo>(published.value().body);
  EXPECT_EQ(published_info.group_context, context);
  EXPECT_TRUE(verify_group_info(published_info, signer.signature_key).ok());
}

}  // namespace
}  // namespace zelto::mls
