// What the independent MLS member sends, read by our codec: its key package, commits, Welcome,
// GroupInfo and application messages decode and write back byte for byte, and what they hold is
// what it did: the key package's signature holds, the Welcome names the key package by our
// reference, commits carry the proposals and paths it made and the GroupInfo is signed by its
// committer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/mls_peer.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using nlohmann::json;
using test::from_hex;
using test::to_hex;

MLSMessage decoded(const json& hex) {
  auto message = decode_mls_message(from_hex(hex.get<std::string>()));
  if (!message.ok()) throw std::runtime_error("not decoded: " + message.error().text);
  return std::move(message).value();
}

const Commit& commit_of(const MLSMessage& message) {
  return std::get<Commit>(std::get<PublicMessage>(message.body).content.body);
}

const Proposal& inline_proposal(const Commit& commit, std::size_t i) {
  return std::get<Proposal>(commit.proposals.at(i).value);
}

const Bytes alice_id = {'a', 'l', 'i', 'c', 'e'};
const Bytes bob_id = {'b', 'o', 'b'};

// One session of two members, alice and bob, in drivers of their own: what was sent in it, by
// name, as hex.
json record_session() {
  test::MlsPeer alice, bob;
  const auto in = [](json request) {
    request["group"] = "g";
    return request;
  };
  json s;
  alice.call(in({{"op", "create_group"}, {"group_id", "0a0b"}, {"identity", to_hex(alice_id)}}));
  s["key_package"] = bob.call({{"op", "key_package"}, {"identity", to_hex(bob_id)}})["key_package"];
  const auto added =
      alice.call(in({{"op", "add"}, {"key_packages", {s["key_package"]}}, {"group_info", true}}));
  s["add"] = added["commit"];
  s["welcome"] = added["welcome"];
  s["group_info"] = added["group_info"];
  bob.call(in({{"op", "join"}, {"welcome", s["welcome"]}, {"key_package", s["key_package"]}}));
  s["application"] = bob.call(in({{"op", "encrypt"}, {"plaintext", "6869"}}))["message"];
  s["update"] = bob.call(in({{"op", "update"}}))["commit"];
  alice.call(in({{"op", "process"}, {"message", s["update"]}}));
  s["remove"] = alice.call(in({{"op", "remove"}, {"leaf", 1}}))["commit"];
  return s;
}

// The session is recorded once for all the cases; a failure to record it fails each of them.
class PeerMessages : public testing::Test {
 protected:
  static const json& sent() {
    static const json session = record_session();
    return session;
  }
};

TEST_F(PeerMessages, every_message_reads_and_writes_back_byte_for_byte) {
  const std::vector<std::pair<const char*, WireFormat>> cases = {
      {"key_package", WireFormat::key_package},
      {"add", WireFormat::public_message},
      {"welcome", WireFormat::welcome},
      {"group_info", WireFormat::group_info},
      {"application", WireFormat::private_message},
      {"update", WireFormat::public_message},
      {"remove", WireFormat::public_message},
  };
  for (const auto& [name, wire_format] : cases) {
    SCOPED_TRACE(name);
    const Bytes bytes = from_hex(sent().at(name).get<std::string>());
    auto message = decode_mls_message(bytes);
    ASSERT_TRUE(message.ok()) << message.error().text;
    EXPECT_EQ(message.value().wire_format(), wire_format);
    auto written = encode_mls_message(message.value());
    ASSERT_TRUE(written.ok()) << written.error().text;
    EXPECT_EQ(to_hex(written.value()), to_hex(bytes));
  }
}

TEST_F(PeerMessages, its_key_package_is_signed_by_its_leaf_and_named_by_our_reference) {
  auto key_package = std::get<KeyPackageIn>(decoded(sent().at("key_package")).body);
  EXPECT_EQ(key_package.cipher_suite, 1);
  EXPECT_EQ(key_package.leaf_node.credential.identity, bob_id);
  EXPECT_TRUE(verify_key_package_signature(key_package).ok());

  const auto welcome = std::get<Welcome>(decoded(sent().at("welcome")).body);
  ASSERT_EQ(welcome.secrets.size(), 1u);
  EXPECT_EQ(welcome.secrets[0].new_member, key_package_ref(key_package).value());

  key_package.signature.back() ^= 1;
  EXPECT_FALSE(verify_key_package_signature(key_package).ok());
}

TEST_F(PeerMessages, its_commits_hold_what_it_committed) {
  const auto key_package = std::get<KeyPackageIn>(decoded(sent().at("key_package")).body);
  const auto add = decoded(sent().at("add"));
  ASSERT_EQ(commit_of(add).proposals.size(), 1u);
  EXPECT_EQ(std::get<Add>(inline_proposal(commit_of(add), 0).body).key_package, key_package);
  EXPECT_EQ(std::get<PublicMessage>(add.body).content.sender.index, 0u);

  // A commit with no proposals is its committer's new leaf and path.
  const auto update = decoded(sent().at("update"));
  EXPECT_TRUE(commit_of(update).proposals.empty());
  ASSERT_TRUE(commit_of(update).path.has_value());
  EXPECT_EQ(commit_of(update).path->leaf_node.credential.identity, bob_id);
  EXPECT_EQ(commit_of(update).path->leaf_node.source, LeafNodeSource::commit);
  EXPECT_EQ(std::get<PublicMessage>(update.body).content.sender.index, 1u);
  EXPECT_TRUE(std::get<PublicMessage>(update.body).membership_tag.has_value());

  const auto remove = decoded(sent().at("remove"));
  ASSERT_EQ(commit_of(remove).proposals.size(), 1u);
  EXPECT_EQ(std::get<Remove>(inline_proposal(commit_of(remove), 0).body).removed, 1u);
  EXPECT_EQ(std::get<PublicMessage>(remove.body).content.epoch, 2u);
}

TEST_F(PeerMessages, its_group_info_is_signed_by_the_committer_and_holds_the_tree) {
  const auto group_info = std::get<GroupInfo>(decoded(sent().at("group_info")).body);
  EXPECT_EQ(group_info.group_context.epoch, 1u);
  EXPECT_EQ(group_info.group_context.group_id, from_hex("0a0b"));
  EXPECT_EQ(group_info.signer, 0u);
  bool has_tree = false;
  for (const auto& extension : group_info.extensions) {
    has_tree = has_tree || extension.type == ratchet_tree_extension_type;
  }
  EXPECT_TRUE(has_tree);
  // Its external public key extension holds the bare key, without the length prefix of an
  // HPKEPublicKey, so our reader never reads a whole key from it: it refuses it, or, when the
  // key's first byte reads as the length 31 (one group in 256), takes the 31 bytes after it,
  // which no X25519 seal accepts.
  for (const auto& extension : group_info.extensions) {
    if (extension.type == external_pub_extension_type) {
      EXPECT_EQ(extension.data.size(), 32u);
    }
  }
  const auto read = external_pub(group_info);
  EXPECT_TRUE(!read.ok() || (read.value() && read.value()->size() != 32u));

  // Alice's signature key, from the path of her later commit.
  const auto remove = decoded(sent().at("remove"));
  ASSERT_TRUE(commit_of(remove).path.has_value());
  const Bytes alice_key = commit_of(remove).path->leaf_node.signature_key;
  EXPECT_EQ(commit_of(remove).path->leaf_node.credential.identity, alice_id);
  EXPECT_TRUE(verify_group_info(group_info, alice_key).ok());
  const Bytes bob_key =
      std::get<KeyPackageIn>(decoded(sent().at("key_package")).body).leaf_node.signature_key;
  EXPECT_FALSE(verify_group_info(group_info, bob_key).ok());
}

}  // namespace
}  // namespace zelto::mls
