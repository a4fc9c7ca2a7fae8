// The key schedule against the published key-schedule cases of suite 1: the GroupContext of each
// epoch, every secret, the exporter and the external public key, each epoch's init secret
// feeding the next.

#include <gtest/gtest.h>

#include "chat-e2e/mls/key_schedule/group_context.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::from_hex;
using test::hex_at;
using test::text_at;
using test::to_hex;

// Runs each published case as a chain of epochs. An epoch's GroupContext is built and encoded, and
// those bytes go with the running init secret, the commit secret and the psk_secret into the
// derivation. The resulting init secret is carried into the next epoch, so epochs must be taken in
// order and one wrong value spoils the rest of its case. The remaining tests cover the psk_secret
// used when there are no pre-shared keys, and what the GroupContext decoder refuses.
TEST(KeySchedule, matches_every_published_epoch) {
  const auto cases = test::testdata_json("mls/key-schedule.json");
  std::size_t epochs_checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "key-schedule", i)) continue;
    const CipherSuite& suite = *cipher_suite(1).value();
    // Only the first epoch takes its init secret from the file. Later ones use what the code
    // itself derived, so the chain is tested and not just separate steps.
    crypto::SecretBytes init_secret =
        crypto::to_secret(from_hex(text_at(c, "initial_init_secret")));
    // The file's epochs are used by position: the first is epoch 0, the next 1, and so on. The
    // number is part of the encoded context, so a wrong count would change every secret.
    std::uint64_t epoch = 0;
    for (const auto& e : c.at("epochs")) {
      SCOPED_TRACE(epoch);
      GroupContext context{1,
                           from_hex(text_at(c, "group_id")),
                           epoch,
                           from_hex(text_at(e, "tree_hash")),
                           from_hex(text_at(e, "confirmed_transcript_hash")),
                           {}};
      const Bytes encoded = encode_group_context(context).value();
      // Stops the test on a mismatch, since these bytes enter the derivations below and each later
      // failure would only echo this one.
      ASSERT_EQ(to_hex(encoded), text_at(e, "group_context"));
      EXPECT_EQ(decode_group_context(encoded).value(), context);

      auto secrets = epoch_secrets(init_secret, from_hex(text_at(e, "commit_secret")),
                                   from_hex(text_at(e, "psk_secret")), encoded);
      // The reference taken next is only meaningful if the derivation succeeded.
      ASSERT_TRUE(secrets.ok());
      const EpochSecrets& s = secrets.value();
      EXPECT_EQ(to_hex(s.joiner_secret), text_at(e, "joiner_secret"));
      EXPECT_EQ(to_hex(s.welcome_secret), text_at(e, "welcome_secret"));
      EXPECT_EQ(to_hex(s.sender_data_secret), text_at(e, "sender_data_secret"));
      EXPECT_EQ(to_hex(s.encryption_secret), text_at(e, "encryption_secret"));
      EXPECT_EQ(to_hex(s.exporter_secret), text_at(e, "exporter_secret"));
      EXPECT_EQ(to_hex(s.external_secret), text_at(e, "external_secret"));
      EXPECT_EQ(to_hex(s.confirmation_key), text_at(e, "confirmation_key"));
      EXPECT_EQ(to_hex(s.membership_key), text_at(e, "membership_key"));
      EXPECT_EQ(to_hex(s.resumption_psk), text_at(e, "resumption_psk"));
      EXPECT_EQ(to_hex(s.epoch_authenticator), text_at(e, "epoch_authenticator"));
      EXPECT_EQ(to_hex(s.init_secret), text_at(e, "init_secret"));
      // The external secret is not published as a key itself: a key pair is derived from it with
      // the suite's KEM, and the public half is compared.
      EXPECT_EQ(to_hex(external_public_key(suite, s.external_secret).value()),
                text_at(e, "external_pub"));

      // A joiner who learns only the joiner secret reaches the same epoch.
      auto joined =
          epoch_secrets_from_joiner(s.joiner_secret, from_hex(text_at(e, "psk_secret")), encoded);
      EXPECT_EQ(to_hex(joined.value().epoch_authenticator), text_at(e, "epoch_authenticator"));

      const auto& exporter = e.at("exporter");
      // Unlike the other values, the published exporter label is text used as it stands (it
      // only looks like hex).
      EXPECT_EQ(to_hex(mls_exporter(s.exporter_secret, text_at(exporter, "label"),
                                    from_hex(text_at(exporter, "context")),
                                    exporter.at("length").get<std::size_t>())
                           .value()),
                text_at(exporter, "secret"));

      // Comes after all checks of this epoch. The value has to be copied out, because s refers to
      // a result that ends with this pass of the loop.
      init_secret = s.init_secret;
      ++epoch;
      ++epochs_checked;
    }
  }
  // Without this, a file whose cases were all skipped would pass with nothing compared.
  EXPECT_GT(epochs_checked, 0u);
}

// Pre-shared keys are outside the profile; an epoch without one has a psk_secret of zeros, which
// the published case with no pre-shared key confirms.
TEST(KeySchedule, psk_secret_without_pre_shared_keys_is_zero) {
  const auto cases = test::testdata_json("mls/psk_secret.json");
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "psk_secret", i)) continue;
    // Skipped cases are printed, so the test output shows what was left unchecked.
    if (!c.at("psks").empty()) {
      std::printf("skipped psk_secret case %zu: %zu pre-shared keys are outside the profile\n", i,
                  c.at("psks").size());
      continue;
    }
    EXPECT_EQ(to_hex(zero_secret()), text_at(c, "psk_secret"));
    ++checked;
  }
  // An exact count: if the data gained or lost a case without pre-shared keys, the test would say
  // so instead of quietly checking a different set.
  EXPECT_EQ(checked, 1u);
}

TEST(GroupContextCodec, refuses_another_version_and_leftovers) {
  // Every field is filled with a value of its own, 32 bytes of 3 against 32 bytes of 4 for the two
  // hashes, so fields swapped in the codec would show in the round trip.
  const GroupContext context{16, {1, 2}, 7, Bytes(32, 3), Bytes(32, 4), {{5, {6}}}};
  Bytes encoded = encode_group_context(context).value();
  EXPECT_EQ(decode_group_context(encoded).value(), context);
  Bytes other_version = encoded;
  // The version is the first field, two bytes with the high one first. Version 1 is 00 01, so
  // setting the second byte to 2 gives 00 02, a version the decoder does not know.
  other_version[1] = 2;
  EXPECT_EQ(decode_group_context(other_version).error().code, ErrorCode::unknown_value);
  // Appended to the intact encoding, not to the copy with the other version, so the extra byte is
  // the only fault and the error can be told apart.
  encoded.push_back(0);
  EXPECT_EQ(decode_group_context(encoded).error().code, ErrorCode::leftover_bytes);
  // Two extensions of the same type 5. The encoder writes them without complaint, so it is the
  // decoder that has to refuse the repetition.
  const GroupContext repeated{1, {}, 0, {}, {}, {{5, {}}, {5, {}}}};
  EXPECT_EQ(decode_group_context(encode_group_context(repeated).value()).error().code,
            ErrorCode::unknown_value);
}

}  // namespace
}  // namespace zelto::mls
