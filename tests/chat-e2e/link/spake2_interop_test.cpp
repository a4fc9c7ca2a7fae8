// SPAKE2 against Debian's python3-spake2 0.8, live, with each program on either side: one code
// gives both one key, another code other keys; given the same entropy both send the same
// message; its M and N are ours; and it refuses the small-order elements we refuse.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/random.hpp"
#include "chat-e2e/crypto/spake2.hpp"
#include "chat-e2e/formats/link_context.hpp"
#include "chat-e2e/link/spake2_peer.hpp"
#include "chat-e2e/test_vectors.hpp"
#include "support/required_tool.hpp"

namespace zelto::chat_e2e {
namespace {

using crypto::Spake2;
using crypto::Spake2Side;
using zelto::test::from_hex;
using zelto::test::to_hex;

// Runs one key exchange at a time between our Spake2 and the Python peer. ours() starts our side,
// theirs() sends our message to the peer and gets back its message and key, and finish() turns the
// peer's message into our key. The order is fixed: the peer's request needs our message, and
// finish() needs the peer's answer. Both programs bind the same two hashes, id_new for side A and
// id_old for side B, and results are compared as hex.
const LinkContextHash& identities() {
  static const LinkContextHash hashed = link_context_hash({"3f2a8c1e-5b7d-4e9f-a0b1-c2d3e4f5a6b7",
                                                           "6f1c2a4e-3b5d-4e7f-8a9b-0c1d2e3f4a5b",
                                                           "9d8e7f6a-5b4c-4d3e-8f2a-1b0c9d8e7f6a"});
  return hashed;
}

// New bytes on each call, so agreement in the key tests doesn't hang on one chosen scalar.
crypto::Bytes fresh_entropy() {
  crypto::Bytes bytes(crypto::spake2_entropy_bytes);
  base::SystemRandom().fill(bytes);
  return bytes;
}

// The identities go in as A's then B's whichever side we play; swapping them for side B would give
// the two programs different transcripts and so different keys. The entropy must have the length
// start() accepts and must not reduce to a zero scalar, or there is no value to take.
Spake2 ours(Spake2Side side, std::string_view code, const crypto::Bytes& entropy) {
  return Spake2::start(side, crypto::label_bytes(code), identities().id_new, identities().id_old,
                       entropy)
      .value();
}

// The peer plays `side` with `code` and finishes with our message: its message and key.
nlohmann::json theirs(const char* side, std::string_view code, crypto::BytesView our_message,
                      const std::string& entropy_hex = "") {
  // Binary values travel as hex, because JSON strings can't carry arbitrary bytes. The password is
  // the same label_bytes(code) that ours() uses.
  nlohmann::json request = {{"command", "answer"},
                            {"side", side},
                            {"password", to_hex(crypto::label_bytes(code))},
                            {"id_a", to_hex(identities().id_new)},
                            {"id_b", to_hex(identities().id_old)},
                            {"peer_message", to_hex(our_message)}};
  // The field is sent only when a test fixes the entropy, as the same-message test does.
  if (!entropy_hex.empty()) request["entropy"] = entropy_hex;
  return test::run_spake2_peer(request);
}

class Spake2Interop : public ::testing::Test {
 protected:
  void SetUp() override { ZELTO_REQUIRE(test::spake2_peer_installed(), "Debian's python3-spake2"); }
};

TEST_F(Spake2Interop, one_code_gives_one_key_with_either_program_on_either_side) {
  for (const Spake2Side our_side : {Spake2Side::a, Spake2Side::b}) {
    SCOPED_TRACE(our_side == Spake2Side::a ? "we are A" : "we are B");
    Spake2 us = ours(our_side, "482913", fresh_entropy());
    // The peer takes the side opposite to ours, because a message from one's own side is refused.
    const auto answer = theirs(our_side == Spake2Side::a ? "B" : "A", "482913", us.message());
    ASSERT_TRUE(answer.contains("key")) << answer.dump();
    // finish() is called on an rvalue and uses up our side, so our message has to be sent before
    // this.
    auto key = std::move(us).finish(from_hex(answer.at("message").get<std::string>()));
    ASSERT_TRUE(key.ok()) << key.error().text;
    EXPECT_EQ(to_hex(key.value()), answer.at("key").get<std::string>());
  }
}

TEST_F(Spake2Interop, another_code_gives_other_keys_without_a_failure) {
  for (const Spake2Side our_side : {Spake2Side::a, Spake2Side::b}) {
    SCOPED_TRACE(our_side == Spake2Side::a ? "we are A" : "we are B");
    Spake2 us = ours(our_side, "482913", fresh_entropy());
    // The codes differ in the last digit alone. SPAKE2 can't tell a wrong password by itself: both
    // programs finish normally, and the mismatch shows only in the keys.
    const auto answer = theirs(our_side == Spake2Side::a ? "B" : "A", "482914", us.message());
    ASSERT_TRUE(answer.contains("key")) << answer.dump();
    auto key = std::move(us).finish(from_hex(answer.at("message").get<std::string>()));
    ASSERT_TRUE(key.ok()) << key.error().text;
    EXPECT_NE(to_hex(key.value()), answer.at("key").get<std::string>());
  }
}

TEST_F(Spake2Interop, the_same_entropy_gives_the_same_message_on_both_sides) {
  crypto::Bytes entropy_a(64), entropy_b(64);
  for (std::size_t i = 0; i < 64; ++i) {
    // Runs from 0xff down to 0xc0, while entropy_b climbs from 1 to 190 without wrapping.
    entropy_a[i] = static_cast<std::uint8_t>(0xff - i);  // above L: the reduction counts
    entropy_b[i] = static_cast<std::uint8_t>(3 * i + 1);
  }
  Spake2 a = ours(Spake2Side::a, "000000", entropy_a);
  const Spake2 b = ours(Spake2Side::b, "000000", entropy_b);
  // The peer replays B with b's entropy, then A with a's. Equal messages mean that both programs
  // derive the same scalar, blinding and encoding from the same bytes.
  const auto as_b = theirs("B", "000000", a.message(), to_hex(entropy_b));
  EXPECT_EQ(as_b.at("message").get<std::string>(), to_hex(b.message()));
  const auto as_a = theirs("A", "000000", b.message(), to_hex(entropy_a));
  EXPECT_EQ(as_a.at("message").get<std::string>(), to_hex(a.message()));
  // Our A finishes the same exchange, so one key has been worked out three times: here, by the
  // peer as B and by the peer as A.
  auto key = std::move(a).finish(b.message());
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(as_a.at("key").get<std::string>(), to_hex(key.value()));
  EXPECT_EQ(as_b.at("key").get<std::string>(), to_hex(key.value()));
}

TEST_F(Spake2Interop, its_m_and_n_are_ours) {
  const auto elements = test::run_spake2_peer({{"command", "elements"}});
  // Two sides of our own would agree under other constants too, so this takes the values from
  // another program.
  EXPECT_EQ(elements.at("m").get<std::string>(), to_hex(crypto::spake2_m));
  EXPECT_EQ(elements.at("n").get<std::string>(), to_hex(crypto::spake2_n));
}

TEST_F(Spake2Interop, it_refuses_the_small_order_elements_we_refuse) {
  struct Case {
    const char* name;
    const char* element;
  };
  const Case cases[] = {
      {"identity", "0100000000000000000000000000000000000000000000000000000000000000"},
      {"order 2", "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
      {"order 8", "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x42 is 'B', the right side byte for a message to A. With that and the length correct, the
    // element is what gets refused.
    crypto::Bytes message{0x42};
    const crypto::Bytes element = from_hex(c.element);
    message.insert(message.end(), element.begin(), element.end());
    const auto answer = theirs("A", "482913", message);
    EXPECT_TRUE(answer.contains("refused")) << answer.dump();
    Spake2 us = ours(Spake2Side::a, "482913", fresh_entropy());
    EXPECT_FALSE(std::move(us).finish(message).ok());
  }
}

}  // namespace
}  // namespace zelto::chat_e2e
