// SPAKE2 on its own: both sides agree on one key for one password and on different keys for
// two; a peer message is refused unless it is 33 bytes from the other side holding a canonical
// point of the prime-order group that is neither the identity nor our own, and gives a K that is
// not the identity.

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "chat-e2e/crypto/spake2.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::crypto {
namespace {

using zelto::test::from_hex;
using zelto::test::to_hex;

Bytes entropy(std::uint8_t first) {
  Bytes bytes(spake2_entropy_bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

const Bytes id_a = {'n', 'e', 'w'};
const Bytes id_b = {'o', 'l', 'd'};

Spake2 started(Spake2Side side, std::string_view password, std::uint8_t first = 1) {
  return Spake2::start(side, label_bytes(password), id_a, id_b, entropy(first)).value();
}

TEST(Spake2, both_sides_derive_one_key_for_one_password_and_others_for_another) {
  Spake2 a = started(Spake2Side::a, "482913", 1);
  Spake2 b = started(Spake2Side::b, "482913", 101);
  ASSERT_EQ(a.message().size(), spake2_message_bytes);
  EXPECT_EQ(a.message()[0], 0x41);
  EXPECT_EQ(b.message()[0], 0x42);
  const Bytes a_message(a.message().begin(), a.message().end());
  const Bytes b_message(b.message().begin(), b.message().end());
  auto key_a = std::move(a).finish(b_message);
  auto key_b = std::move(b).finish(a_message);
  ASSERT_TRUE(key_a.ok()) << key_a.error().text;
  ASSERT_TRUE(key_b.ok()) << key_b.error().text;
  EXPECT_EQ(key_a.value().size(), spake2_key_bytes);
  EXPECT_EQ(to_hex(key_a.value()), to_hex(key_b.value()));

  // A wrong password is no failure: it gives another key on each side.
  Spake2 wrong_a = started(Spake2Side::a, "482914", 1);
  Spake2 right_b = started(Spake2Side::b, "482913", 101);
  const Bytes wrong_message(wrong_a.message().begin(), wrong_a.message().end());
  auto wrong_key_a = std::move(wrong_a).finish(right_b.message());
  auto wrong_key_b = std::move(right_b).finish(wrong_message);
  ASSERT_TRUE(wrong_key_a.ok());
  ASSERT_TRUE(wrong_key_b.ok());
  EXPECT_NE(to_hex(wrong_key_a.value()), to_hex(wrong_key_b.value()));
  EXPECT_NE(to_hex(wrong_key_a.value()), to_hex(key_a.value()));
}

TEST(Spake2, refuses_entropy_of_another_length_and_a_zero_scalar) {
  for (std::size_t size : {0u, 32u, 63u, 65u}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(Spake2::start(Spake2Side::a, label_bytes("1"), id_a, id_b, Bytes(size)).ok());
  }
  EXPECT_FALSE(Spake2::start(Spake2Side::a, label_bytes("1"), id_a, id_b, Bytes(64)).ok());
  // The group order itself, big-endian in 64 bytes, reduces to zero too.
  Bytes order(64);
  const Bytes l = from_hex("1000000000000000000000000000000014def9dea2f79cd65812631a5cf5d3ed");
  std::copy(l.begin(), l.end(), order.begin() + 32);
  EXPECT_FALSE(Spake2::start(Spake2Side::b, label_bytes("1"), id_a, id_b, order).ok());
}

// X + T for a point T of order 8: on the curve, canonical, of order 8·L.
Bytes with_torsion(BytesView element) {
  const Bytes order_8 =
      from_hex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a");
  Bytes sum(32);
  EXPECT_EQ(crypto_core_ed25519_add(sum.data(), element.data(), order_8.data()), 0);
  return sum;
}

// w·N: the element a B message would carry for a zero scalar, which makes K the identity.
Bytes blinding_alone(std::string_view password, const Spake2Element& base) {
  const SecretBytes w = spake2_password_scalar(label_bytes(password));
  Bytes product(32);
  EXPECT_EQ(crypto_scalarmult_ed25519_noclamp(product.data(), w.data(), base.data()), 0);
  return product;
}

TEST(Spake2, refuses_peer_messages_that_are_no_valid_element_of_the_other_side) {
  const Spake2 b = started(Spake2Side::b, "482913", 101);
  const Bytes good(b.message().begin() + 1, b.message().end());
  const auto with_side = [](std::uint8_t side, BytesView element) {
    Bytes message{side};
    message.insert(message.end(), element.begin(), element.end());
    return message;
  };
  const Bytes own_element = [] {
    const Spake2 a = started(Spake2Side::a, "482913", 1);
    return Bytes(a.message().begin() + 1, a.message().end());
  }();
  Bytes non_canonical_identity = from_hex(  // y = p + 1
      "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
  Bytes negative_zero_identity = from_hex(  // y = 1 with the sign of x set
      "0100000000000000000000000000000000000000000000000000000000000080");
  // y = 2 is the y of no curve point.
  const Bytes off_curve =
      from_hex("0200000000000000000000000000000000000000000000000000000000000000");

  const std::string not_other_side = "not a SPAKE2 message of the other side";
  const std::string not_in_group = "the SPAKE2 element is not a point of the prime-order group";
  struct Case {
    const char* name;
    Bytes message;
    std::string refusal;
  };
  Bytes longer = good;
  longer.push_back(0);
  const std::vector<Case> cases = {
      {"empty", {}, not_other_side},
      {"32 bytes", Bytes(b.message().begin(), b.message().end() - 1), not_other_side},
      {"34 bytes", with_side(0x42, longer), not_other_side},
      {"no side byte", good, not_other_side},
      {"own side's byte", with_side(0x41, good), not_other_side},
      {"symmetric side's byte", with_side(0x53, good), not_other_side},
      {"identity",
       with_side(0x42,
                 from_hex("0100000000000000000000000000000000000000000000000000000000000000")),
       not_in_group},
      {"non-canonical identity", with_side(0x42, non_canonical_identity), not_in_group},
      {"identity with a negative zero", with_side(0x42, negative_zero_identity), not_in_group},
      {"order 2",
       with_side(0x42,
                 from_hex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")),
       not_in_group},
      {"order 8",
       with_side(0x42,
                 from_hex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a")),
       not_in_group},
      {"a valid element plus torsion", with_side(0x42, with_torsion(good)), not_in_group},
      {"off the curve", with_side(0x42, off_curve), not_in_group},
      {"our own element sent back", with_side(0x42, own_element), "the SPAKE2 element came back"},
      {"w·N, whose K is the identity", with_side(0x42, blinding_alone("482913", spake2_n)),
       "the SPAKE2 element gives no shared point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spake2 a = started(Spake2Side::a, "482913", 1);
    auto key = std::move(a).finish(c.message);
    ASSERT_FALSE(key.ok());
    EXPECT_EQ(key.error().code, ErrorCode::bad_key);
    EXPECT_EQ(key.error().text, c.refusal);
  }
  // The same element is taken from B's message as it stands.
  Spake2 a = started(Spake2Side::a, "482913", 1);
  EXPECT_TRUE(std::move(a).finish(b.message()).ok());
}

TEST(Spake2, side_b_refuses_w_m_as_side_a_refuses_w_n) {
  Spake2 b = started(Spake2Side::b, "482913", 101);
  Bytes message{0x41};
  const Bytes element = blinding_alone("482913", spake2_m);
  message.insert(message.end(), element.begin(), element.end());
  auto key = std::move(b).finish(message);
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error().text, "the SPAKE2 element gives no shared point");
}

}  // namespace
}  // namespace zelto::crypto
