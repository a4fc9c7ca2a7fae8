// Our HPKE against independent modules under node, both ways, for DHKEM(X25519) and X-Wing:
// the same derived keys, each side opening what the other sealed, the same exported secret.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/hpke/hpke.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::hpke {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::to_hex;

// One run of the peer script; every argument is a word or hex, so nothing needs quoting.
nlohmann::json run_peer(const std::vector<std::string>& args) {
  // The single quotes keep a path containing spaces together as one shell word; the arguments
  // after the paths are added bare.
  std::string command = std::string("'") + ZELTO_NODE + "' '" + ZELTO_HPKE_PEER_DIR + "/peer.mjs'";
  // An empty argument has to be written as '' because the shell would otherwise drop it and shift
  // the rest: with an empty aad, "open" would receive the ciphertext in the aad's position.
  for (const auto& arg : args) command += " " + (arg.empty() ? std::string("''") : arg);
  // Tying pclose to the pointer closes the pipe on every way out, including when the parse below
  // throws.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot start node");
  std::string output;
  char buffer[4096];
  // fread returns 0 at end of output or on a read error, and either ends the loop; the byte count
  // is passed on because the buffer has no terminator.
  while (std::size_t read = std::fread(buffer, 1, sizeof(buffer), pipe.get())) {
    output.append(buffer, read);
  }
  // Output that is not JSON, such as nothing at all when the script did not start, throws here and
  // fails the running test.
  return nlohmann::json::parse(output);
}

// Runs each test once per KEM name. The same word selects our KEM in SetUp and is passed to the
// peer, so both sides must know it.
class HpkeInterop : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "x25519") kem_ = &dhkem_x25519();
    if (std::string(GetParam()) == "xwing") kem_ = &xwing_kem();
    // An unknown name leaves the pointer null; a fatal failure in SetUp keeps the test body from
    // running, so the bodies dereference kem_ without checking.
    ASSERT_NE(kem_, nullptr);
  }
  const Kem* kem_ = nullptr;
  const Bytes info_ = from_hex("4f6465206f6e2061204772656369616e2055726e");
  const Bytes aad_ = from_hex("436f756e742d30");
  const Bytes plaintext_ = from_hex("4265617574792069732074727574682c20747275746820626561757479");
  const Bytes exporter_context_ = from_hex("00");
};

TEST_P(HpkeInterop, derives_the_same_key_pairs) {
  // One input of a single byte and one of 32 bytes.
  for (const char* ikm :
       {"00", "7268600d403fce431561aef583ee1613527cff655c1343f29812e66706df3234"}) {
    SCOPED_TRACE(ikm);
    const auto theirs = run_peer({"derive", GetParam(), ikm});
    // Must come before the at() calls, which throw on a missing member; dumping the reply puts the
    // peer's own message in the failure.
    ASSERT_FALSE(theirs.contains("error")) << theirs.dump();
    auto ours = kem_->derive_key_pair(from_hex(ikm));
    ASSERT_TRUE(ours.ok());
    EXPECT_EQ(to_hex(ours.value().private_key), theirs.at("private_key").get<std::string>());
    EXPECT_EQ(to_hex(ours.value().public_key), theirs.at("public_key").get<std::string>());
  }
}

TEST_P(HpkeInterop, they_open_what_we_seal) {
  base::SystemRandom random;
  const Hpke hpke(*kem_);
  // The empty aad also exercises the '' case in run_peer.
  for (const Bytes& aad : {aad_, Bytes{}}) {
    auto recipient = kem_->generate_key_pair(random).value();
    auto setup = hpke.setup_sender(recipient.public_key, info_, random);
    ASSERT_TRUE(setup.ok());
    auto ciphertext = setup.value().context.seal(aad, plaintext_);
    ASSERT_TRUE(ciphertext.ok());
    // The length 32 is not among the peer's arguments, so it has to agree with what the script
    // exports.
    const auto exported = setup.value().context.export_secret(exporter_context_, 32).value();
    // The script reads its arguments by position, so this order is a contract with peer.mjs.
    const auto theirs = run_peer({"open", GetParam(), to_hex(recipient.private_key),
                                  to_hex(setup.value().enc), to_hex(info_), to_hex(aad),
                                  to_hex(ciphertext.value()), to_hex(exporter_context_)});
    ASSERT_FALSE(theirs.contains("error")) << theirs.dump();
    EXPECT_EQ(theirs.at("plaintext").get<std::string>(), to_hex(plaintext_));
    EXPECT_EQ(theirs.at("exported").get<std::string>(), to_hex(exported));
  }
}

TEST_P(HpkeInterop, we_open_what_they_seal) {
  base::SystemRandom random;
  const Hpke hpke(*kem_);
  for (const Bytes& aad : {aad_, Bytes{}}) {
    auto recipient = kem_->generate_key_pair(random).value();
    // Only the public key crosses over here; the peer makes its own enc, which comes back in the
    // reply and is what our receiver context is built from.
    const auto theirs = run_peer({"seal", GetParam(), to_hex(recipient.public_key), to_hex(info_),
                                  to_hex(aad), to_hex(plaintext_), to_hex(exporter_context_)});
    ASSERT_FALSE(theirs.contains("error")) << theirs.dump();
    auto context = hpke.setup_receiver(from_hex(theirs.at("enc").get<std::string>()),
                                       recipient.private_key, info_);
    ASSERT_TRUE(context.ok()) << context.error().text;
    auto opened = context.value().open(aad, from_hex(theirs.at("ciphertext").get<std::string>()));
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    EXPECT_EQ(to_hex(opened.value()), to_hex(plaintext_));
    EXPECT_EQ(to_hex(context.value().export_secret(exporter_context_, 32).value()),
              theirs.at("exported").get<std::string>());
  }
}

// The lambda turns the parameter into the test name's suffix, as in
// derives_the_same_key_pairs/xwing. gtest does not accept a hyphen there, so a new KEM word must
// do without one.
INSTANTIATE_TEST_SUITE_P(Kems, HpkeInterop, testing::Values("x25519", "xwing"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zelto::hpke
