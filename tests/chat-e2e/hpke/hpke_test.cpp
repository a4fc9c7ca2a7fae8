// HPKE contexts between our own sender and receiver, and the open path under damaged input:
// every truncation and bit flip of enc or ciphertext is an error, never a crash or a plaintext.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/random.hpp"
#include "chat-e2e/hpke/hpke.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::hpke {
namespace {

using crypto::Bytes;
using crypto::BytesView;
using crypto::ErrorCode;
using test::to_hex;

// Runs every test below once for each KEM listed at the end of the file. The parameter is a
// pointer to a shared Kem object, so tests read through it and keep their own keys and contexts.
class HpkeContexts : public testing::TestWithParam<const Kem*> {};

TEST_P(HpkeContexts, receiver_follows_the_senders_sequence_and_export) {
  const Kem& kem = *GetParam();
  // A fixed seed makes a failure repeat with the same keys; each test uses labels of its own.
  base::SeededRandom random(crypto::label_bytes("contexts"));
  const Hpke hpke(kem);
  const auto recipient = kem.generate_key_pair(random).value();
  EXPECT_EQ(recipient.public_key.size(), kem.public_key_bytes());
  EXPECT_EQ(to_hex(kem.public_key_of(recipient.private_key).value()), to_hex(recipient.public_key));
  const Bytes info = {1, 2, 3};
  // The sender's setup yields enc along with its context. The receiver needs that enc, its private
  // key and the same info to arrive at the matching context.
  auto sender = hpke.setup_sender(recipient.public_key, info, random).value();
  EXPECT_EQ(sender.enc.size(), kem.enc_bytes());
  auto receiver = hpke.setup_receiver(sender.enc, recipient.private_key, info).value();

  // The order of these two calls matters: each seal uses the context's next sequence number, and
  // the receiver has to open in the same order.
  const Bytes first = sender.context.seal({}, crypto::label_bytes("first")).value();
  const Bytes second = sender.context.seal({}, crypto::label_bytes("second")).value();
  EXPECT_NE(to_hex(first), to_hex(second));
  // Out of order fails, and the failure leaves the receiver able to read the first.
  EXPECT_EQ(receiver.open({}, second).error().code, ErrorCode::decryption_failed);
  EXPECT_EQ(to_hex(receiver.open({}, first).value()), to_hex(crypto::label_bytes("first")));
  EXPECT_EQ(to_hex(receiver.open({}, second).value()), to_hex(crypto::label_bytes("second")));

  // Both sides derive the same secret from the same label and length, without sending anything;
  // another label gives another secret.
  EXPECT_EQ(to_hex(sender.context.export_secret(crypto::label_bytes("x"), 40).value()),
            to_hex(receiver.export_secret(crypto::label_bytes("x"), 40).value()));
  EXPECT_NE(to_hex(sender.context.export_secret(crypto::label_bytes("x"), 32).value()),
            to_hex(sender.context.export_secret(crypto::label_bytes("y"), 32).value()));

  // Another info is another key schedule.
  auto other = hpke.setup_receiver(sender.enc, recipient.private_key, Bytes{9}).value();
  // Setup with the wrong info succeeds, and the mismatch only shows when a message is opened. The
  // first message is used so that the sequence number cannot be the cause.
  EXPECT_EQ(other.open({}, first).error().code, ErrorCode::decryption_failed);
}

TEST_P(HpkeContexts, damaged_enc_or_ciphertext_is_refused) {
  const Kem& kem = *GetParam();
  base::SeededRandom random(crypto::label_bytes("damage"));
  const Hpke hpke(kem);
  const auto recipient = kem.generate_key_pair(random).value();
  const Bytes aad = {7};
  const Bytes message = {1, 2, 3, 4, 5, 6, 7, 8};
  const Sealed sealed = hpke.seal(recipient.public_key, {}, aad, message, random).value();
  // The undamaged pair must open, or the refusals below would prove nothing.
  ASSERT_TRUE(hpke.open(sealed.enc, recipient.private_key, {}, aad, sealed.ciphertext).ok());

  struct Damage {
    std::string name;
    Bytes enc;
    Bytes ciphertext;
  };
  std::vector<Damage> table;
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, sealed.enc.size() - 1}) {
    table.push_back({"enc cut to " + std::to_string(cut),
                     Bytes(sealed.enc.begin(), sealed.enc.begin() + cut), sealed.ciphertext});
  }
  // 15 is one byte short of the 16-byte tag that HPKE's AEADs append, so there is not even a whole
  // tag to check.
  for (std::size_t cut : {std::size_t{0}, std::size_t{15}, sealed.ciphertext.size() - 1}) {
    table.push_back({"ciphertext cut to " + std::to_string(cut), sealed.enc,
                     Bytes(sealed.ciphertext.begin(), sealed.ciphertext.begin() + cut)});
  }
  // A flip in every byte of enc would cost a decapsulation each: take a spread of positions.
  for (std::size_t at = 0; at < sealed.enc.size(); at += 1 + sealed.enc.size() / 40) {
    Bytes enc = sealed.enc;
    enc[at] ^= 0x04;
    table.push_back({"enc bit flip at " + std::to_string(at), enc, sealed.ciphertext});
  }
  // Covers the encrypted message and the tag behind it, both of which have to be authentic.
  for (std::size_t at = 0; at < sealed.ciphertext.size(); ++at) {
    Bytes ciphertext = sealed.ciphertext;
    ciphertext[at] ^= 0x80;
    table.push_back({"ciphertext bit flip at " + std::to_string(at), sealed.enc, ciphertext});
  }
  // The length must match exactly; a good enc followed by a spare byte is not read as its prefix.
  table.push_back(
      {"enc with an extra byte", crypto::concat({sealed.enc, Bytes{0}}), sealed.ciphertext});
  for (const Damage& damage : table) {
    SCOPED_TRACE(damage.name);
    auto opened = hpke.open(damage.enc, recipient.private_key, {}, aad, damage.ciphertext);
    // EXPECT rather than ASSERT, so one accepted row does not hide the rows after it.
    EXPECT_FALSE(opened.ok());
  }
}

// A recipient that hands in its public key opens what the key pair opens; damage opens nothing,
// nor, where the KEM takes the key as given (DHKEM), another public key or one of the wrong length.
TEST_P(HpkeContexts, open_with_the_recipients_public_key_matches_the_plain_open) {
  const Kem& kem = *GetParam();
  base::SeededRandom random(crypto::label_bytes("open with public key"));
  const Hpke hpke(kem);
  const auto recipient = kem.generate_key_pair(random).value();
  const auto other = kem.generate_key_pair(random).value();
  const Bytes info = {3};
  const Bytes aad = {7};
  const Bytes message = {1, 2, 3, 4, 5, 6, 7, 8};
  const Sealed sealed = hpke.seal(recipient.public_key, info, aad, message, random).value();
  // This overload takes the public key right after the private one; the other arguments are those
  // of the plain open.
  EXPECT_EQ(to_hex(hpke.open(sealed.enc, recipient.private_key, recipient.public_key, info, aad,
                             sealed.ciphertext)
                       .value()),
            to_hex(message));
  Bytes flipped = sealed.ciphertext;
  flipped[0] ^= 1;
  // These pairs are views, so the keys and ciphertexts they point to must outlive the loop below.
  std::vector<std::pair<BytesView, BytesView>> refused = {{recipient.public_key, flipped}};
  if (kem.id() == 0x0020) {
    refused.push_back({other.public_key, sealed.ciphertext});
    // One byte less than the full key, 31 for X25519, taken as a view without a copy.
    refused.push_back({BytesView(recipient.public_key).first(recipient.public_key.size() - 1),
                       sealed.ciphertext});
  }
  for (const auto& [public_key, ciphertext] : refused) {
    EXPECT_FALSE(
        hpke.open(sealed.enc, recipient.private_key, public_key, info, aad, ciphertext).ok());
  }
}

// A derived pair's private key comes back for its own public key only.
TEST_P(HpkeContexts, a_derived_private_key_is_given_for_its_public_key_only) {
  const Kem& kem = *GetParam();
  base::SeededRandom random(crypto::label_bytes("derive for"));
  // Each round has new key material and flips another byte, so positions 0 to 19 of the public key
  // are tried.
  for (int i = 0; i < 20; ++i) {
    const crypto::SecretBytes ikm = random.secret(32);
    const auto pair = kem.derive_key_pair(ikm).value();
    // A key that does not match is no error: the call succeeds with an empty optional. Hence
    // value() comes first and has_value() after it.
    const auto found = kem.derive_private_key_for(ikm, pair.public_key).value();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(to_hex(*found), to_hex(pair.private_key));
    Bytes flipped = pair.public_key;
    flipped[static_cast<std::size_t>(i)] ^= 0x10;
    const auto other = kem.derive_key_pair(random.secret(32)).value();
    // One wrong key is a single bit away from the right one, the other is a proper key from
    // different material.
    for (const Bytes& wrong : {flipped, other.public_key}) {
      EXPECT_FALSE(kem.derive_private_key_for(ikm, wrong).value().has_value());
    }
  }
}

// The info's part of the key schedule made once serves every seal under that info: each seal is
// the one the plain seal makes from the same randomness, and opens under the info.
TEST_P(HpkeContexts, seals_with_the_schedule_made_once_are_the_plain_seals) {
  const Kem& kem = *GetParam();
  const Hpke hpke(kem);
  base::SeededRandom keys(crypto::label_bytes("schedule keys"));
  const Bytes info(5000, 0x61);
  // Takes the info and no recipient, which is why one result can serve the three recipients below.
  const Bytes schedule = hpke.key_schedule_context(info);
  const Bytes aad = {7};
  for (int i = 0; i < 3; ++i) {
    const auto recipient = kem.generate_key_pair(keys).value();
    const Bytes message(static_cast<std::size_t>(10 + i), static_cast<std::uint8_t>(i));
    // Two generators with the same seed, because a shared one would have moved on after the first
    // seal and the second enc would differ.
    base::SeededRandom plain_random(static_cast<std::uint64_t>(i));
    base::SeededRandom scheduled_random(static_cast<std::uint64_t>(i));
    const Sealed plain = hpke.seal(recipient.public_key, info, aad, message, plain_random).value();
    const Sealed scheduled =
        hpke.seal_with_schedule(recipient.public_key, schedule, aad, message, scheduled_random)
            .value();
    EXPECT_EQ(to_hex(scheduled.enc), to_hex(plain.enc));
    EXPECT_EQ(to_hex(scheduled.ciphertext), to_hex(plain.ciphertext));
    // The receiver is given the info itself and needs to know nothing of the schedule.
    EXPECT_EQ(
        to_hex(hpke.open(scheduled.enc, recipient.private_key, info, aad, scheduled.ciphertext)
                   .value()),
        to_hex(message));
  }
  // A schedule made for another info opens nothing under this one.
  base::SeededRandom random(crypto::label_bytes("schedule of another info"));
  const auto recipient = kem.generate_key_pair(keys).value();
  // The schedule of an empty info stands in for the wrong one; sealing succeeds, and the opening
  // under info is what fails.
  const Sealed other = hpke.seal_with_schedule(recipient.public_key, hpke.key_schedule_context({}),
                                               aad, Bytes{1}, random)
                           .value();
  EXPECT_FALSE(hpke.open(other.enc, recipient.private_key, info, aad, other.ciphertext).ok());
}

// Seals made together, to many recipients, are the seals made one after the other from the same
// randomness, and each opens; a key of the wrong length fails them all.
TEST_P(HpkeContexts, seals_made_together_are_the_seals_made_in_turn) {
  const Kem& kem = *GetParam();
  const Hpke hpke(kem);
  base::SeededRandom keys(crypto::label_bytes("seals together"));
  const Bytes info(300, 0x62);
  const Bytes schedule = hpke.key_schedule_context(info);
  std::vector<KemKeyPair> recipients;
  std::vector<Bytes> messages;
  for (int i = 0; i < 7; ++i) {
    // Messages of 20 to 26 bytes, each with its own fill, so results handed to the wrong recipient
    // would be noticed.
    recipients.push_back(kem.generate_key_pair(keys).value());
    messages.push_back(Bytes(static_cast<std::size_t>(20 + i), static_cast<std::uint8_t>(i)));
  }
  // No recipients is a valid call that gives an empty list.
  for (const std::size_t count : {0, 1, 7}) {
    SCOPED_TRACE(count);
    // The views point into recipients and messages, which therefore must not grow or move from
    // here on.
    std::vector<crypto::BytesView> public_keys;
    std::vector<crypto::BytesView> plaintexts;
    for (std::size_t i = 0; i < count; ++i) {
      public_keys.push_back(recipients[i].public_key);
      plaintexts.push_back(messages[i]);
    }
    // Both generators produce the same stream. turn_random runs on across the recipients, so the
    // joint call must use its randomness as if it sealed them in list order.
    base::SeededRandom together_random(crypto::label_bytes("draws"));
    base::SeededRandom turn_random(crypto::label_bytes("draws"));
    const auto together =
        hpke.seal_each_with_schedule(public_keys, schedule, {}, plaintexts, together_random);
    ASSERT_TRUE(together.ok());
    ASSERT_EQ(together.value().size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const Sealed in_turn =
          hpke.seal_with_schedule(public_keys[i], schedule, {}, plaintexts[i], turn_random).value();
      EXPECT_EQ(to_hex(together.value()[i].enc), to_hex(in_turn.enc)) << i;
      EXPECT_EQ(to_hex(together.value()[i].ciphertext), to_hex(in_turn.ciphertext)) << i;
      EXPECT_EQ(to_hex(hpke.open(together.value()[i].enc, recipients[i].private_key, info, {},
                                 together.value()[i].ciphertext)
                           .value()),
                to_hex(messages[i]));
    }
  }
  base::SeededRandom random(crypto::label_bytes("a short key"));
  const Bytes short_key(kem.public_key_bytes() - 1, 1);
  // The good key comes first, so the failure shows that no partial result is returned for it.
  const std::vector<crypto::BytesView> with_short = {recipients[0].public_key, short_key};
  const std::vector<crypto::BytesView> two = {messages[0], messages[1]};
  EXPECT_FALSE(hpke.seal_each_with_schedule(with_short, schedule, {}, two, random).ok());
  EXPECT_FALSE(
      hpke.seal_each_with_schedule(with_short, schedule, {}, {two.data(), 1}, random).ok());
}

// The name function turns the KEM's id into the test suffix. GoogleTest needs these names to be
// unique, and any id but 0x0020 gives xwing, so a third KEM needs a branch of its own.
INSTANTIATE_TEST_SUITE_P(Kems, HpkeContexts, testing::Values(&dhkem_x25519(), &xwing_kem()),
                         [](const auto& info) {
                           return info.param->id() == 0x0020 ? std::string("x25519")
                                                             : std::string("xwing");
                         });

}  // namespace
}  // namespace zelto::hpke
