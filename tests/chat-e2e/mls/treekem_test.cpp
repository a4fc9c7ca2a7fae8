// TreeKEM: the published update paths merge into their trees to the published tree hash and
// open, for every member that holds keys, to the published path and commit secrets; paths we
// make are opened by every other member in either suite, over several commits; faults refused.

#include <gtest/gtest.h>

#include <functional>

#include "chat-e2e/mls/key_packages/new_key_package.hpp"
#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/tree/ratchet_tree_extension.hpp"
#include "chat-e2e/mls/tree/tree_math.hpp"
#include "chat-e2e/mls/tree/tree_validation.hpp"
#include "chat-e2e/mls/tree/update_path_creation.hpp"
#include "chat-e2e/mls/tree/update_path_processing.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::hex_at;
using test::text_at;
using test::to_hex;

// Published cases are read once into trees, private keys and update paths. Every path, published
// or made here, goes through merge_update_path, which changes a copy of the tree, then
// open_update_path, which needs that merged tree and one receiver's private keys. Paths made here
// start with prepare_update_path, which changes the committer's copy and yields the secrets, and
// are then encrypted by seal_update_path. Sealing and opening must be given the same GroupContext
// bytes, built here with no extensions, and those hold the tree hash after the merge, so the tree
// has to change first.
Bytes context_bytes(std::uint16_t suite, const Bytes& group_id, std::uint64_t epoch,
                    const Bytes& tree_hash, const Bytes& confirmed_transcript_hash) {
  return encode_group_context({suite, group_id, epoch, tree_hash, confirmed_transcript_hash, {}})
      .value();
}

// Two numberings meet here: index counts leaves, while keys is keyed by node, where leaf n is node
// 2n. The member on leaf 3 therefore has its own key under 6.
struct PrivateLeaf {
  std::uint32_t index = 0;
  crypto::SecretBytes signature_private_key;
  TreePrivateKeys keys;
};

// The tree is the state before any of the update paths. Each path starts from this same tree, so
// they are alternatives and not a sequence, and a test must merge into a copy.
struct PublishedCase {
  std::size_t number = 0;
  RatchetTree tree;
  Bytes group_id;
  std::uint64_t epoch = 0;
  Bytes confirmed_transcript_hash;
  std::vector<PrivateLeaf> leaves;
  nlohmann::json update_paths;
};

std::vector<PublishedCase> read_published_cases() {
  const CipherSuite& suite = *cipher_suite(1).value();
  std::vector<PublishedCase> out;
  const auto cases = test::testdata_json("mls/treekem.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Skipped cases still advance i, so the number kept with a case is its position in the JSON
    // file.
    if (!test::in_suite_profile(cases[i], "treekem", i)) continue;
    const auto& c = cases[i];
    // The values follow the field order of PublishedCase; the empty braces are the leaves, which
    // the loop below fills.
    PublishedCase p{i,
                    decode_ratchet_tree(hex_at(c, "ratchet_tree")).value(),
                    hex_at(c, "group_id"),
                    c.at("epoch").get<std::uint64_t>(),
                    hex_at(c, "confirmed_transcript_hash"),
                    {},
                    c.at("update_paths")};
    for (const auto& l : c.at("leaves_private")) {
      PrivateLeaf leaf{
          l.at("index").get<std::uint32_t>(), crypto::to_secret(hex_at(l, "signature_priv")), {}};
      // The file gives a leaf index here, so it is doubled to get the node; the node numbers of
      // the path secrets below are used as they stand.
      leaf.keys[2 * leaf.index] = crypto::to_secret(hex_at(l, "encryption_priv"));
      for (const auto& s : l.at("path_secrets")) {
        const auto node = s.at("node").get<std::uint32_t>();
        // A path secret is not itself a key: the node's key pair is derived from it, and the
        // private half is what later opens ciphertexts sealed to that node.
        auto pair = node_key_pair(suite, crypto::HmacKey(hex_at(s, "path_secret"))).value();
        // The published path secrets give the keys the tree holds.
        EXPECT_EQ(to_hex(pair.public_key), to_hex(p.tree.parent(node)->encryption_key));
        leaf.keys[node] = std::move(pair.private_key);
      }
      p.leaves.push_back(std::move(leaf));
    }
    out.push_back(std::move(p));
  }
  return out;
}

// Read once, so that the skipped cases are logged once.
const std::vector<PublishedCase>& published_cases() {
  static const std::vector<PublishedCase> cases = read_published_cases();
  return cases;
}

TEST(TreeKem, published_update_paths_merge_and_open_to_the_published_secrets) {
  const CipherSuite& suite = *cipher_suite(1).value();
  // Counts the openings, because the loops would also pass if every case were skipped or held no
  // private leaves.
  std::size_t opened = 0;
  for (const PublishedCase& c : published_cases()) {
    for (const auto& u : c.update_paths) {
      const auto sender = u.at("sender").get<std::uint32_t>();
      SCOPED_TRACE(testing::Message() << "case " << c.number << " sender " << sender);
      const UpdatePath path = decode_update_path(hex_at(u, "update_path")).value();
      RatchetTree merged = c.tree;
      auto status = merge_update_path(merged, suite, sender, path, c.group_id);
      ASSERT_TRUE(status.ok()) << status.error().text;
      EXPECT_EQ(to_hex(merged.tree_hash().value()), text_at(u, "tree_hash_after"));
      // The published paths are sealed under the case's own epoch, not the next one, with the hash
      // of the tree after the merge.
      const Bytes context = context_bytes(1, c.group_id, c.epoch, hex_at(u, "tree_hash_after"),
                                          c.confirmed_transcript_hash);
      for (const PrivateLeaf& leaf : c.leaves) {
        // The path is encrypted to the other members only, so the sender has nothing in it to
        // open.
        if (leaf.index == sender) continue;
        SCOPED_TRACE(leaf.index);
        auto received =
            open_update_path(merged, suite, sender, leaf.index, path, leaf.keys, context, {});
        ASSERT_TRUE(received.ok()) << received.error().text;
        // The published list is indexed by leaf, and its entry is compared with the first secret
        // this receiver gets.
        EXPECT_EQ(to_hex(received.value().path_secrets.front().secret),
                  u.at("path_secrets").at(leaf.index).get<std::string>());
        // Unlike the path secret, this value is one for all receivers: whichever node a member
        // enters the path at, deriving upwards must end in the same commit secret.
        EXPECT_EQ(to_hex(received.value().commit_secret), text_at(u, "commit_secret"));
        ++opened;
      }
    }
  }
  EXPECT_GT(opened, 0u);
}

TEST(TreeKem, our_paths_in_published_trees_open_for_every_member_and_the_tree_validates) {
  const CipherSuite& suite = *cipher_suite(1).value();
  base::SeededRandom random(crypto::label_bytes("treekem published trees"));
  for (const PublishedCase& c : published_cases()) {
    for (const PrivateLeaf& sender : c.leaves) {
      SCOPED_TRACE(testing::Message() << "case " << c.number << " sender " << sender.index);
      RatchetTree committed = c.tree;
      // The current leaf is read from the untouched c.tree, while committed is the copy that the
      // call changes.
      auto prepared =
          prepare_update_path(committed, suite, sender.index, *c.tree.leaf(sender.index),
                              sender.signature_private_key, c.group_id, random);
      ASSERT_TRUE(prepared.ok()) << prepared.error().text;
      // Taken between preparing and sealing: the hash must cover the new keys, and the context the
      // secrets are sealed to must hold that hash.
      const Bytes tree_hash = committed.tree_hash().value();
      auto status = validate_ratchet_tree(committed, suite, c.group_id, tree_hash);
      EXPECT_TRUE(status.ok()) << status.error().text;
      // Any epoch would open as long as both sides use the same bytes; here it is the one the
      // commit would begin. The transcript hash is left empty on both sides too.
      const Bytes context = context_bytes(1, c.group_id, c.epoch + 1, tree_hash, {});
      const UpdatePath path =
          seal_update_path(committed, suite, sender.index, prepared.value(), context, {}, random)
              .value();
      EXPECT_EQ(decode_update_path(encode_update_path(path).value()).value(), path);
      for (const PrivateLeaf& receiver : c.leaves) {
        if (receiver.index == sender.index) continue;
        // Each receiver starts from the tree before the commit and has only the path to go by, so
        // equality with the committer's tree shows that both sides reach one state.
        RatchetTree merged = c.tree;
        ASSERT_TRUE(merge_update_path(merged, suite, sender.index, path, c.group_id).ok());
        EXPECT_EQ(merged, committed);
        auto received = open_update_path(merged, suite, sender.index, receiver.index, path,
                                         receiver.keys, context, {});
        ASSERT_TRUE(received.ok()) << received.error().text;
        EXPECT_EQ(received.value().commit_secret, prepared.value().commit_secret);
      }
    }
  }
}

// A group of members made from our key packages, each keeping the private keys it learns.
struct Member {
  SignatureKeyPair signature_key;
  std::uint32_t leaf = 0;
  // Keyed by node: the member's own leaf key, and the keys of those nodes above it that it has
  // learned from paths.
  TreePrivateKeys keys;
};

// Derives each node's key pair from its path secret and overwrites an older key of that node.
// Nodes that the secrets do not name keep their keys, which stay right because the sender's path
// did not change them. Without this step a later path sealed to a parent's key could not be
// opened.
void keep_path_keys(const CipherSuite& suite, Member& member,
                    const std::vector<PathSecret>& secrets) {
  for (const PathSecret& s : secrets) {
    member.keys[s.node] = node_key_pair(suite, crypto::HmacKey(s.secret)).value().private_key;
  }
}

TEST(TreeKem, successive_commits_open_for_every_member_in_either_suite) {
  for (std::uint16_t id : {1, 16}) {
    SCOPED_TRACE(id);
    const CipherSuite& suite = *cipher_suite(id).value();
    // Made anew from the same seed for each suite, so one suite's run does not depend on how much
    // the other has drawn.
    base::SeededRandom random(crypto::label_bytes("treekem round trips"));
    const Bytes group_id = {'g', 'r', 'o', 'u', 'p'};
    RatchetTree tree;
    std::vector<Member> members(6);
    for (std::size_t m = 0; m < members.size(); ++m) {
      members[m].signature_key = generate_signature_key_pair(random).value();
      // The identity is one letter: member 0 is 'a' and member 5 is 'f'.
      const Credential credential{{static_cast<std::uint8_t>('a' + m)}};
      NewKeyPackage made =
          make_key_package(suite, credential, members[m].signature_key, {0, 1}, random).value();
      // After the adds no parent has a key yet, so the first path is sealed to leaf keys. With
      // members on leaves 0 to 5, member 1 opens it with node 2 and learns node 1, and the next
      // path, from leaf 3, reaches member 1 through the key of node 1.
      members[m].leaf = tree.add_leaf(made.key_package.leaf_node());
      members[m].keys[2 * members[m].leaf] = std::move(made.private_keys.encryption_private_key);
    }
    // Members 0, 3 and 4 commit in turn; the last member joins with the first commit and
    // learns nothing from its path.
    std::uint64_t epoch = 0;
    for (std::size_t committer : {0, 3, 4}) {
      SCOPED_TRACE(committer);
      Member& sender = members[committer];
      // The epoch is raised further down, so 0 here means the first commit.
      const std::vector<std::uint32_t> joiners =
          epoch == 0 ? std::vector<std::uint32_t>{members.back().leaf}
                     : std::vector<std::uint32_t>{};
      RatchetTree committed = tree;
      auto prepared = prepare_update_path(committed, suite, sender.leaf, *tree.leaf(sender.leaf),
                                          sender.signature_key.private_key, group_id, random);
      ASSERT_TRUE(prepared.ok()) << prepared.error().text;
      const Bytes tree_hash = committed.tree_hash().value();
      ASSERT_TRUE(validate_ratchet_tree(committed, suite, group_id, tree_hash).ok());
      // The increment comes before the value is used, so the three contexts carry epochs 1, 2 and
      // 3.
      const Bytes context = context_bytes(id, group_id, ++epoch, tree_hash, {});
      // Joiners are left out of the recipients. The receiver must pass the same list when opening,
      // since it finds its ciphertext by its place among the recipients.
      const UpdatePath path = seal_update_path(committed, suite, sender.leaf, prepared.value(),
                                               context, joiners, random)
                                  .value();
      for (Member& receiver : members) {
        // Compared by address, as members holds the very object that sender refers to.
        if (&receiver == &sender) continue;
        RatchetTree merged = tree;
        ASSERT_TRUE(merge_update_path(merged, suite, sender.leaf, path, group_id).ok());
        auto received = open_update_path(merged, suite, sender.leaf, receiver.leaf, path,
                                         receiver.keys, context, joiners);
        // The joiner has no ciphertext in this path, so it is refused and keeps only its leaf key.
        // That is enough for the later paths, since no key it lacks was ever counted as its own.
        if (!joiners.empty() && receiver.leaf == joiners.front()) {
          EXPECT_EQ(received.error().code, ErrorCode::path_invalid);
          continue;
        }
        ASSERT_TRUE(received.ok()) << received.error().text;
        EXPECT_EQ(received.value().commit_secret, prepared.value().commit_secret);
        keep_path_keys(suite, receiver, received.value().path_secrets);
      }
      // The whole map is replaced: the commit gives the sender a new leaf key and new keys along
      // its path, so all its old ones are out of date.
      sender.keys = {{2 * sender.leaf, prepared.value().leaf_private_key}};
      keep_path_keys(suite, sender, prepared.value().path_secrets);
      // Moves on only after every receiver has merged, because each of them starts from the tree
      // before the commit.
      tree = committed;
    }
  }
}

TEST(TreeKem, refuses_each_fault_of_a_received_path) {
  const CipherSuite& suite = *cipher_suite(1).value();
  // The first case with a member whose leaf's parent is off the sender's direct path: a fault
  // below gives that parent a key the path takes, which the path replaces nowhere.
  std::optional<PublishedCase> found;
  std::optional<std::uint32_t> off_path;
  for (const PublishedCase& candidate : published_cases()) {
    // Only the first update path of a case is used, here and below, so both must take the sender
    // from it.
    const auto sender = candidate.update_paths.at(0).at("sender").get<std::uint32_t>();
    const RatchetTree& tree = candidate.tree;
    for (std::uint32_t leaf = 0; leaf < tree.leaf_count() && !off_path; ++leaf) {
      // A leaf that is the whole tree has no parent, hence the test before use. With the sender on
      // leaf 0, leaf 1 is passed over because its parent, node 1, covers leaf 0 as well; an
      // occupied leaf 2 gives node 5, which covers leaves 2 and 3 only.
      const auto parent = tree_math::parent(2 * leaf, tree.leaf_count());
      if (tree.leaf(leaf) && parent && !tree.covers(*parent, sender)) off_path = parent;
    }
    if (off_path) {
      found = candidate;
      break;
    }
  }
  ASSERT_TRUE(found);
  const PublishedCase& c = *found;
  const auto& u = c.update_paths.at(0);
  const auto sender = u.at("sender").get<std::uint32_t>();
  const UpdatePath good = decode_update_path(hex_at(u, "update_path")).value();
  // The receiver must not be the sender: if the first private leaf is the sender's, the second is
  // taken, and at() throws if there is none.
  const PrivateLeaf& receiver = c.leaves.at(c.leaves.front().index == sender ? 1 : 0);
  const Bytes context = context_bytes(1, c.group_id, c.epoch, hex_at(u, "tree_hash_after"),
                                      c.confirmed_transcript_hash);
  const Bytes off_path_key(32, 0x6b);
  // One fault: change alters a copy of the good path, change_tree, if set, alters the tree before
  // the merge, and context is what the receiver opens with.
  struct Case {
    const char* name;
    std::function<void(UpdatePath&)> change;
    ErrorCode code;
    Bytes context;
    // Where two checks would refuse it with one code, what names the one that must.
    const char* text = "";
    std::function<void(RatchetTree&)> change_tree = {};
  };
  const Case cases[] = {
      {"a node key changed", [](UpdatePath& p) { p.nodes.back().encryption_key[0] ^= 1; },
       ErrorCode::path_invalid, context},
      {"a node missing", [](UpdatePath& p) { p.nodes.pop_back(); }, ErrorCode::path_invalid,
       context},
      {"the leaf signature broken", [](UpdatePath& p) { p.leaf_node.signature[0] ^= 1; },
       ErrorCode::bad_signature, context},
      {"a key repeated",
       [](UpdatePath& p) { p.nodes.back().encryption_key = p.leaf_node.encryption_key; },
       ErrorCode::path_invalid, context, "repeats a key"},
      {"another member's leaf key",
       [&](UpdatePath& p) {
         // The receiver's leaf is not replaced by the sender's path, so its key is still in the
         // tree when the path brings it in again.
         p.nodes.back().encryption_key = c.tree.leaf(receiver.index)->encryption_key;
       },
       ErrorCode::path_invalid, context, "already used in the tree"},
      {"another parent's key", [&](UpdatePath& p) { p.nodes.back().encryption_key = off_path_key; },
       ErrorCode::path_invalid, context, "already used in the tree",
       [&](RatchetTree& tree) {
         tree.set_parent(*off_path, {off_path_key, {}, {}});
       }},
      {"another member's signature key",
       [&](UpdatePath& p) {
         p.leaf_node.signature_key = c.tree.leaf(receiver.index)->signature_key;
         // Signed again with the private key that matches the borrowed public key, and bound to
         // the group and the sender's leaf. The signature therefore holds, and the refusal must
         // come from the repeated signature key, not as bad_signature.
         p.leaf_node = sign_leaf_node(p.leaf_node, receiver.signature_private_key,
                                      LeafNodeBinding{c.group_id, sender})
                           .value();
       },
       ErrorCode::path_invalid, context},
      {"every ciphertext altered",
       [](UpdatePath& p) {
         // The receiver decrypts just one of these. Altering them all saves working out which, and
         // one flipped bit is enough for authenticated decryption to fail.
         for (auto& node : p.nodes) {
           for (auto& sealed : node.encrypted_path_secret) sealed.ciphertext[0] ^= 1;
         }
       },
       ErrorCode::decryption_failed, context},
      {"a ciphertext missing",
       [](UpdatePath& p) {
         // pop_back needs a list that is not empty; a path node is there only if somebody below
         // its other child has to receive its secret.
         for (auto& node : p.nodes) node.encrypted_path_secret.pop_back();
       },
       ErrorCode::path_invalid, context},
      {"sealed to another context", [](UpdatePath&) {}, ErrorCode::decryption_failed,
       context_bytes(1, c.group_id, c.epoch + 1, hex_at(u, "tree_hash_after"),
                     c.confirmed_transcript_hash)},
  };
  for (const Case& fault : cases) {
    SCOPED_TRACE(fault.name);
    UpdatePath changed = good;
    fault.change(changed);
    RatchetTree merged = c.tree;
    // Calling an empty std::function throws, and most cases leave this one unset.
    if (fault.change_tree) fault.change_tree(merged);
    Status status = merge_update_path(merged, suite, sender, changed, c.group_id);
    // Either step may refuse. If the merge lets the path through, as it must when only the context
    // differs, the opening has to fail, and its error is moved into status so that one set of
    // checks serves both.
    if (status.ok()) {
      auto opened = open_update_path(merged, suite, sender, receiver.index, changed, receiver.keys,
                                     fault.context, {});
      ASSERT_FALSE(opened.ok());
      status = fail(std::move(opened).error());
    }
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, fault.code) << status.error().text;
    EXPECT_NE(status.error().text.find(fault.text), std::string::npos) << status.error().text;
  }
  // A path from a leaf nobody holds.
  RatchetTree tree = c.tree;
  ASSERT_TRUE(tree.remove_leaf(sender).ok());
  // Removing a leaf can shrink the tree. In a tree of 8 with leaves 0 to 4 in use, removing leaf 4
  // leaves room for 4, so index 4 is past the end and there is no blank leaf left to test.
  if (sender < tree.leaf_count()) {
    EXPECT_EQ(merge_update_path(tree, suite, sender, good, c.group_id).error().code,
              ErrorCode::path_invalid);
  }
}

}  // namespace
}  // namespace zelto::mls
