// One link worked through by an independent edwards25519 and node's own crypto
// (tests/testdata/link): from the same code, context and entropy ours gives the same password
// scalar, SPAKE2 messages and key, context hash, link keys, handshake messages and frames, and
// it opens that link's frames.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/spake2.hpp"
#include "chat-e2e/formats/link_handshake.hpp"
#include "chat-e2e/link/scripted_random.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::chat_e2e {
namespace {

using crypto::Bytes;
using zelto::test::from_hex;
using zelto::test::to_hex;

// Replays one recorded link and compares what the library makes with the record, in hex. The
// fixture loads the single case of link/golden.txt into a map from name to text and builds the
// link context from it. One test covers SPAKE2 and the context hash, one the handshake messages
// and the derived keys, one the sealed frames. Inputs to a step come mostly from the record and
// not from the step before, so a wrong value tends to fail where it arises instead of spreading.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

class LinkGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto cases = zelto::test::testdata_cases("link/golden.txt");
    // A fatal failure in SetUp keeps the test body from running. Without it, front() on an empty
    // list would be undefined behaviour.
    ASSERT_EQ(cases.size(), 1u);
    golden_ = cases.front();
    context_ = {at("link_id"), at("user_id"), at("new_device_id")};
  }
  // A name absent from the record makes map::at throw, so a misspelt name fails its test instead
  // of comparing with an empty string.
  const std::string& at(const char* name) const { return golden_.at(name); }
  // For the values recorded as hex; the code and the three context ids are plain text and are read
  // with at().
  Bytes bytes(const char* name) const { return from_hex(at(name)); }
  test::ScriptedRandom entropy(const char* name) const { return test::ScriptedRandom(bytes(name)); }

  std::map<std::string, std::string> golden_;
  LinkContext context_;
};

TEST_F(LinkGolden, spake2_gives_its_constants_scalar_messages_and_key) {
  EXPECT_EQ(to_hex(crypto::spake2_m), at("m"));
  EXPECT_EQ(to_hex(crypto::spake2_n), at("n"));
  EXPECT_EQ(to_hex(crypto::spake2_password_scalar(crypto::label_bytes(at("code")))), at("w"));

  const LinkContextHash hashed = link_context_hash(context_);
  EXPECT_EQ(to_hex(hashed.hash), at("h"));
  EXPECT_EQ(to_hex(hashed.id_new), at("id_new"));
  EXPECT_EQ(to_hex(hashed.id_old), at("id_old"));

  // Both sides pass id_new before id_old; swapping them on one side would give the two ends
  // different transcripts. Only the side and the entropy differ between the calls.
  const auto start = [&](crypto::Spake2Side side, const char* entropy) {
    return crypto::Spake2::start(side, crypto::label_bytes(at("code")), hashed.id_new,
                                 hashed.id_old, bytes(entropy))
        .value();
  };
  crypto::Spake2 a = start(crypto::Spake2Side::a, "entropy_a");
  crypto::Spake2 b = start(crypto::Spake2Side::b, "entropy_b");
  EXPECT_EQ(to_hex(a.message()), at("spake2_a"));
  EXPECT_EQ(to_hex(b.message()), at("spake2_b"));
  // finish() is called on an rvalue and uses up its side, so the messages are compared first. Each
  // side is given the other's recorded message.
  auto key_a = std::move(a).finish(bytes("spake2_b"));
  auto key_b = std::move(b).finish(bytes("spake2_a"));
  ASSERT_TRUE(key_a.ok() && key_b.ok());
  EXPECT_EQ(to_hex(key_a.value()), at("key"));
  EXPECT_EQ(to_hex(key_b.value()), at("key"));

  // That key is the transcript hash over its K.
  const auto hash_of = [](const Bytes& data) {
    const auto digest = base::sha256(data);
    return Bytes(digest.begin(), digest.end());
  };
  // The order is code, new id, old id, message of a, message of b, K. The code and the ids are
  // hashed first, so each adds 32 bytes whatever its length and no separators are needed.
  base::Sha256Stream expected;
  expected.update(hash_of(bytes_of(at("code"))));
  expected.update(hash_of(bytes("id_new")));
  expected.update(hash_of(bytes("id_old")));
  // The leading byte names the side and is not part of the transcript: 33 bytes become 32. The
  // temporary Bytes lives until the end of the full statement, so the view into it is still valid
  // inside update().
  expected.update(crypto::BytesView(bytes("spake2_a")).subspan(1));
  expected.update(crypto::BytesView(bytes("spake2_b")).subspan(1));
  expected.update(bytes("k"));
  EXPECT_EQ(to_hex(expected.finish()), at("key"));
}

TEST_F(LinkGolden, the_handshake_gives_its_messages_and_keys) {
  test::ScriptedRandom random_a = entropy("entropy_a");
  auto started = link_start(at("code"), context_, random_a);
  ASSERT_TRUE(started.ok()) << started.error().text();
  EXPECT_EQ(to_hex(started.value().message), at("link_start"));

  test::ScriptedRandom random_b = entropy("entropy_b");
  // Answers the recorded start, not the one just made, so this half is checked even when the first
  // comparison fails.
  auto answered = link_answer(at("code"), context_, bytes("link_start"), random_b);
  ASSERT_TRUE(answered.ok()) << answered.error().text();
  EXPECT_EQ(to_hex(answered.value().message), at("link_answer"));
  // A reference into the answer, whose keys are moved into link_confirmation_check further down;
  // read nothing through it after that.
  const LinkKeys& keys = answered.value().keys;
  EXPECT_EQ(to_hex(keys.context), at("h"));
  EXPECT_EQ(to_hex(keys.confirm_new_key), at("confirm_new_key"));
  EXPECT_EQ(to_hex(keys.confirm_old_key), at("confirm_old_key"));
  EXPECT_EQ(to_hex(keys.new_to_old_key), at("new_to_old_key"));
  EXPECT_EQ(to_hex(keys.old_to_new_key), at("old_to_new_key"));

  auto accepted = link_answer_accept(std::move(started.value().handshake), bytes("link_answer"));
  ASSERT_TRUE(accepted.ok()) << accepted.error().text();
  EXPECT_EQ(to_hex(accepted.value().confirmation), at("link_confirmation"));
  EXPECT_TRUE(
      link_confirmation_check(std::move(answered.value().keys), bytes("link_confirmation")).ok());

  // Derives the keys once more from the recorded SPAKE2 key and the context hash alone, which ties
  // the handshake's keys to the key checked in the SPAKE2 test.
  const LinkKeys derived = link_keys_derive(bytes("key"), link_context_hash(context_).hash);
  EXPECT_EQ(to_hex(derived.new_to_old_key), at("new_to_old_key"));
}

TEST_F(LinkGolden, the_channels_seal_its_frames_and_open_them) {
  const base::Sha256Digest context = link_context_hash(context_).hash;
  const auto channel = [&](const char* sealing, const char* opening) {
    // The sealing key comes first and the opening key second, so the two ends of one link pass the
    // same pair in opposite order.
    return LinkChannel::from_keys(bytes(sealing), bytes(opening), context).value();
  };
  LinkChannel new_device = channel("new_to_old_key", "old_to_new_key");
  LinkChannel old_device = channel("old_to_new_key", "new_to_old_key");
  const AccountKey key = account_key_from_seed(bytes("seed")).value();

  EXPECT_EQ(
      to_hex(link_frame_send(new_device, LinkData{crypto::to_secret(bytes("data_new"))}).value()),
      at("frame_new_data"));
  EXPECT_EQ(to_hex(link_frame_send(new_device, LinkJoinDone{}).value()), at("frame_new_join_done"));
  EXPECT_EQ(to_hex(link_frame_send(old_device, LinkAccountSeed{key}).value()),
            at("frame_old_account_seed"));
  EXPECT_EQ(
      to_hex(link_frame_send(old_device, LinkData{crypto::to_secret(bytes("data_old"))}).value()),
      at("frame_old_data"));
  // The end frame is sealed from its type with an empty payload, and it opens as LinkEnd itself,
  // not as a kind of LinkMessage.
  EXPECT_EQ(to_hex(link_frame_seal(old_device, link_frame_end, {}).value()), at("frame_old_end"));

  // Fresh channels open what node sealed, in order.
  LinkChannel new_reader = channel("new_to_old_key", "old_to_new_key");
  LinkChannel old_reader = channel("old_to_new_key", "new_to_old_key");
  // ASSERT needs a function returning void, so a failure is recorded with EXPECT and LinkEnd
  // stands in as the result. Where a message was expected, std::get then throws and ends the test.
  const auto open = [&](LinkChannel& reader, const char* frame) {
    auto opened = link_frame_open(reader, bytes(frame));
    EXPECT_TRUE(opened.ok()) << frame << ": " << opened.error().text();
    return opened.ok() ? std::move(opened).value() : LinkFrameContent(LinkEnd{});
  };
  const auto data_of = [](const LinkFrameContent& content) {
    const auto& data = std::get<LinkData>(std::get<LinkMessage>(content)).data;
    return to_hex(data);
  };
  EXPECT_EQ(data_of(open(old_reader, "frame_new_data")), at("data_new"));
  EXPECT_TRUE(std::holds_alternative<LinkJoinDone>(
      std::get<LinkMessage>(open(old_reader, "frame_new_join_done"))));
  // Kept in a named variable because opened_key refers into it; taking the key from a temporary
  // would leave that reference dangling.
  const auto seed = open(new_reader, "frame_old_account_seed");
  const auto& opened_key = std::get<LinkAccountSeed>(std::get<LinkMessage>(seed)).key;
  EXPECT_EQ(to_hex(opened_key.seed), at("seed"));
  EXPECT_EQ(to_hex(opened_key.public_key), at("public_key"));
  EXPECT_EQ(data_of(open(new_reader, "frame_old_data")), at("data_old"));
  EXPECT_TRUE(std::holds_alternative<LinkEnd>(open(new_reader, "frame_old_end")));
}

}  // namespace
}  // namespace zelto::chat_e2e
