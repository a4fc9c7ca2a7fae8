// Our recovery words and blobs against implementations nobody here wrote, both ways: the words
// of an independent BIP-39 library, and blobs sealed and opened with node's own HKDF-SHA256 and
// AES-256-GCM.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/hex.hpp"
#include "base/random.hpp"
#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "chat-e2e/recovery/word_list.hpp"
#include "chat-e2e/test_vectors.hpp"
#include "recovery_peer.hpp"

namespace zelto::chat_e2e {
namespace {

using nlohmann::json;
using test::run_recovery_peer;
using zelto::test::from_hex;
using zelto::test::to_hex;

// Passes recovery phrases and blobs between this library and the node peer, and compares the two
// sides as lower-case hex or plain words. Two tests check phrases, both those that must be read
// and those whose checksum should fail. The other two seal a blob on one side and open it on the
// other. User ids are made here from 16 random bytes: their 32 hex digits are cut into groups of
// 8, 4, 4, 4 and 12, the written form of a UUID, which sealing and opening demand.
std::string random_user_id(base::RandomSource& random) {
  const std::string hex = to_hex(random.secret(16));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

TEST(RecoveryInterop, words_match_an_independent_bip39_both_ways) {
  base::SeededRandom random(std::uint64_t{0x51});
  std::vector<std::string> secrets;
  std::vector<std::string> our_phrases;
  for (int i = 0; i < 500; ++i) {
    secrets.push_back(to_hex(random.secret(recovery_secret_bytes)));
    our_phrases.emplace_back(
        recovery_words_make(*RecoverySecret::from_bytes(from_hex(secrets.back()))).view());
  }
  // All 500 secrets go in one request, and all 500 phrases in the next, so node is started twice
  // for the whole test and not once per secret.
  const json their_phrases =
      run_recovery_peer({{"command", "words"}, {"secrets", secrets}}).at("phrases");
  const json their_secrets =
      run_recovery_peer({{"command", "secrets"}, {"phrases", our_phrases}}).at("secrets");
  ASSERT_EQ(their_phrases.size(), secrets.size());
  for (std::size_t i = 0; i < secrets.size(); ++i) {
    // Names the secret in a failure, since the index alone would not show which input went wrong.
    SCOPED_TRACE(secrets[i]);
    EXPECT_EQ(our_phrases[i], their_phrases[i].get<std::string>());
    EXPECT_EQ(their_secrets[i], secrets[i]);
    // Parses the peer's phrase, not our own, so reading is checked even where making went wrong.
    auto ours = recovery_words_parse(their_phrases[i].get<std::string>());
    ASSERT_TRUE(ours.ok()) << ours.error().text();
    EXPECT_EQ(to_hex(ours.value().bytes()), secrets[i]);
  }
}

TEST(RecoveryInterop, both_refuse_the_same_phrases_whose_checksum_fails) {
  // Each phrase with its last word moved on to the next word of the list: the secret's bits stay
  // (but on a carry) and its checksum no longer matches.
  base::SeededRandom random(std::uint64_t{0x52});
  std::vector<std::string> changed;
  for (int i = 0; i < 100; ++i) {
    std::string phrase(
        recovery_words_make(*RecoverySecret::from_bytes(random.secret(recovery_secret_bytes)))
            .view());
    // One past the last space is where the last word begins, so substr(0, last) keeps the first
    // eleven words with their trailing space.
    const std::size_t last = phrase.rfind(' ') + 1;
    const auto at = std::find(bip39_english_words.begin(), bip39_english_words.end(),
                              std::string_view(phrase).substr(last));
    ASSERT_NE(at, bip39_english_words.end());
    // The last word's 11 bits are 7 of the secret and 4 of checksum. Going from ...0101 to ...0110
    // changes the checksum alone, so the phrase must be refused. From ...1111 the carry reaches
    // the secret's bits, and the new checksum may happen to match. The remainder takes the word
    // after the last one back to the first.
    const auto next = (at - bip39_english_words.begin() + 1) % bip39_word_count;
    changed.push_back(phrase.substr(0, last) + std::string(bip39_english_words[next]));
  }
  const json theirs =
      run_recovery_peer({{"command", "secrets"}, {"phrases", changed}}).at("secrets");
  int refused = 0;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    SCOPED_TRACE(changed[i]);
    auto ours = recovery_words_parse(changed[i]);
    // The peer answers null for a phrase it refuses. This must stop the test on a disagreement,
    // because the branches below read a value that only an accepted phrase has.
    ASSERT_EQ(ours.ok(), !theirs[i].is_null());
    if (ours.ok()) {
      EXPECT_EQ(theirs[i], to_hex(ours.value().bytes()));
    } else {
      EXPECT_EQ(ours.error().text(), "recovery: not a recovery key: the checksum does not match");
      ++refused;
    }
  }
  // Agreement alone would also hold if both sides accepted everything. Only a carry, about 1
  // phrase in 16, can leave a valid phrase, so 80 of 100 leaves wide room.
  EXPECT_GT(refused, 80);
}

TEST(RecoveryInterop, a_blob_sealed_by_node_opens_here) {
  base::SeededRandom random(std::uint64_t{0x53});
  for (int i = 0; i < 12; ++i) {
    const std::string secret = to_hex(random.secret(recovery_secret_bytes));
    const std::string seed = to_hex(random.secret(account_seed_bytes));
    const std::string user_id = random_user_id(random);
    const std::string nonce = to_hex(random.secret(recovery_nonce_bytes));
    SCOPED_TRACE(user_id);
    // The nonce is chosen here and handed to the peer, as are the secret, the seed and the user
    // id. The public key is the one thing the peer works out for itself, from the seed.
    const json theirs = run_recovery_peer({{"command", "seal"},
                                           {"secret", secret},
                                           {"seed", seed},
                                           {"user_id", user_id},
                                           {"nonce", nonce}});
    // Opening also refuses a seed that does not give the expected key, so success shows that both
    // sides derive the same public key from the seed.
    auto opened = recovery_blob_open(from_hex(theirs.at("blob").get<std::string>()), user_id,
                                     *RecoverySecret::from_bytes(from_hex(secret)),
                                     from_hex(theirs.at("public_key").get<std::string>()));
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    EXPECT_EQ(to_hex(opened.value().seed), seed);
    EXPECT_EQ(to_hex(opened.value().public_key), theirs.at("public_key").get<std::string>());
  }
}

TEST(RecoveryInterop, a_blob_sealed_here_opens_in_node) {
  base::SeededRandom random(std::uint64_t{0x54});
  for (int i = 0; i < 12; ++i) {
    // The key and the secret come from the library's own generators, as in real use; the seeded
    // source supplies just the user id.
    const auto key = account_key_generate().value();
    const auto secret = recovery_secret_generate().value();
    const std::string user_id = random_user_id(random);
    SCOPED_TRACE(user_id);
    // This form of sealing takes no nonce from the caller, so there are no fixed bytes to compare
    // with and the check is that node can open the result.
    auto blob = recovery_blob_seal(key, user_id, secret);
    ASSERT_TRUE(blob.ok()) << blob.error().text();
    const json theirs = run_recovery_peer({{"command", "open"},
                                           {"blob", to_hex(blob.value())},
                                           {"secret", to_hex(secret.bytes())},
                                           {"user_id", user_id}});
    EXPECT_EQ(theirs.at("seed").get<std::string>(), to_hex(key.seed));
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
