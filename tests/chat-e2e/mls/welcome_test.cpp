// Welcome and GroupInfo: the published welcome cases of suite 1 open with the joiner's init key
// to a GroupInfo whose signature and confirmation tag hold; a Welcome we seal opens the same way,
// and is refused for another key package or suite.

#include <gtest/gtest.h>

#include "chat-e2e/crypto/ed25519.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "chat-e2e/mls/framing/transcript_hash.hpp"
#include "chat-e2e/mls/key_schedule/key_schedule.hpp"
#include "chat-e2e/test_vectors.hpp"

namespace zelto::mls {
namespace {

using crypto::Bytes;
using test::hex_at;
using test::to_hex;

// Opening a Welcome takes two steps in a fixed order: open_group_secrets finds the entry for a key
// package reference and decrypts it with the init private key, and the joiner secret it yields
// lets open_group_info decrypt the GroupInfo. The result is then checked against the signer's
// public key and the key schedule. Published Welcomes and those built by seal_one take this same
// route, and the refusal test changes one input at a time and expects a distinct error for the
// step it breaks.
const CipherSuite& suite_1() { return *cipher_suite(1).value(); }

// The joiner's checks of what it learns: the GroupInfo's signature and, from the key schedule of
// its GroupContext, its confirmation tag.
void expect_group_info_holds(const GroupInfo& group_info, const GroupSecrets& secrets,
                             const Bytes& signer_public_key) {
  EXPECT_TRUE(verify_group_info(group_info, signer_public_key).ok());
  // The context is encoded again from the decrypted fields and goes into the key schedule, so a
  // change in any of them would give another confirmation key and the tag would not match.
  const Bytes context = encode_group_context(group_info.group_context).value();
  // The zero secret takes the place of a pre-shared key secret, since none is in use. The sealing
  // side must pass the same value to reach the same epoch secrets.
  auto epoch = epoch_secrets_from_joiner(secrets.joiner_secret, zero_secret(), context);
  ASSERT_TRUE(epoch.ok()) << epoch.error().text;
  EXPECT_TRUE(verify_confirmation_tag(epoch.value().confirmation_key,
                                      group_info.group_context.confirmed_transcript_hash,
                                      group_info.confirmation_tag)
                  .ok());
}

TEST(Welcome, opens_every_published_welcome) {
  const auto cases = test::testdata_json("mls/welcome.json");
  // Guards against a pass in which every case was skipped.
  std::size_t checked = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!test::in_suite_profile(c, "welcome", i)) continue;
    SCOPED_TRACE(i);
    auto welcome_message = decode_mls_message(hex_at(c, "welcome"));
    auto key_package_message = decode_mls_message(hex_at(c, "key_package"));
    ASSERT_TRUE(welcome_message.ok()) << welcome_message.error().text;
    ASSERT_TRUE(key_package_message.ok()) << key_package_message.error().text;
    // std::get throws if the message is of another kind, so a wrong body ends the test here.
    const auto& welcome = std::get<Welcome>(welcome_message.value().body);
    // The reference is computed from the key package itself; it is what picks this member's entry
    // out of the Welcome.
    const Bytes ref =
        key_package_ref(std::get<KeyPackageIn>(key_package_message.value().body)).value();

    auto secrets = open_group_secrets(suite_1(), welcome, ref, hex_at(c, "init_priv"));
    ASSERT_TRUE(secrets.ok()) << secrets.error().text;
    auto group_info = open_group_info(welcome, secrets.value().joiner_secret);
    ASSERT_TRUE(group_info.ok()) << group_info.error().text;
    expect_group_info_holds(group_info.value(), secrets.value(), hex_at(c, "signer_pub"));
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

// ref and init_private are what the joiner opens with; the two public keys are kept aside to
// compare with what comes out.
struct SealedWelcome {
  Welcome welcome;
  Bytes ref;
  crypto::SecretBytes init_private;
  Bytes signer_public;
  Bytes external_public;
};

// A group at epoch 3 seals a Welcome to one new member, with a path secret for it.
SealedWelcome seal_one(base::RandomSource& random) {
  const CipherSuite& suite = suite_1();
  auto init = suite.hpke().kem().generate_key_pair(random).value();
  const crypto::SecretBytes signer_private = random.secret(32);
  const Bytes signer_public = crypto::ed25519_public_key(signer_private).value();
  const crypto::SecretBytes joiner_secret = random.secret(hash_bytes);

  GroupInfo group_info;
  // The two 32-byte hashes are filler. Opening compares them with no real tree or transcript; they
  // only have to be the same wherever the context is encoded.
  group_info.group_context = {1, Bytes{1, 2, 3}, 3, Bytes(32, 4), Bytes(32, 5), {}};
  const Bytes context = encode_group_context(group_info.group_context).value();
  // The context must be complete by now, because the confirmation key and the external secret both
  // depend on its bytes.
  auto epoch = epoch_secrets_from_joiner(joiner_secret, zero_secret(), context).value();
  const Bytes external_public = external_public_key(suite, epoch.external_secret).value();
  // The order counts: a test below expects the ratchet tree extension at index 1.
  group_info.extensions = {external_pub_extension(external_public),
                           Extension{ratchet_tree_extension_type, Bytes{0}}};
  group_info.confirmation_tag =
      confirmation_tag(epoch.confirmation_key, group_info.group_context.confirmed_transcript_hash);
  group_info.signer = 1;
  // Signing comes last because the signature covers the extensions, the confirmation tag and the
  // signer index; setting one of them later would break it.
  EXPECT_TRUE(sign_group_info(group_info, signer_private).ok());

  // No key package is built. The reference is only matched between sealing and opening, so any
  // fixed bytes serve.
  const Bytes ref(32, 0x77);
  auto welcome = seal_welcome(suite, group_info, joiner_secret,
                              {WelcomeRecipient{ref, init.public_key, random.secret(32)}}, random);
  // An ASSERT cannot be used here, since it returns without a value and this function returns one.
  EXPECT_TRUE(welcome.ok());
  return {std::move(welcome.value()), ref, std::move(init.private_key), signer_public,
          external_public};
}

TEST(Welcome, seals_a_welcome_its_member_opens) {
  base::SeededRandom random(Bytes{1});
  const SealedWelcome sealed = seal_one(random);
  // Through the wire and back.
  auto decoded = decode_mls_message(encode_mls_message(MLSMessage{sealed.welcome}).value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().text;
  const auto& welcome = std::get<Welcome>(decoded.value().body);

  auto secrets = open_group_secrets(suite_1(), welcome, sealed.ref, sealed.init_private);
  ASSERT_TRUE(secrets.ok()) << secrets.error().text;
  // The path secret is optional in the group secrets; seal_one gives one, so it must arrive.
  EXPECT_TRUE(secrets.value().path_secret.has_value());
  auto group_info = open_group_info(welcome, secrets.value().joiner_secret);
  ASSERT_TRUE(group_info.ok()) << group_info.error().text;
  expect_group_info_holds(group_info.value(), secrets.value(), sealed.signer_public);
  EXPECT_EQ(external_pub(group_info.value()).value(), sealed.external_public);
  EXPECT_EQ(group_info.value().extensions[1].type, ratchet_tree_extension_type);
}

TEST(Welcome, refuses_what_is_not_for_this_member) {
  base::SeededRandom random(Bytes{2});
  const SealedWelcome sealed = seal_one(random);
  const CipherSuite& suite_16 = *cipher_suite(16).value();

  // The entry was sealed under a reference of 0x77 bytes, so one of 0x78 bytes matches nothing,
  // although the init key is the right one.
  EXPECT_EQ(open_group_secrets(suite_1(), sealed.welcome, Bytes(32, 0x78), sealed.init_private)
                .error()
                .code,
            ErrorCode::not_for_this_member);
  // The reference and key would open the entry under suite 1. Only the suite differs from the one
  // the Welcome names, and that gets its own error, not a failed decryption.
  EXPECT_EQ(
      open_group_secrets(suite_16, sealed.welcome, sealed.ref, sealed.init_private).error().code,
      ErrorCode::wrong_suite);
  // Drawn after seal_one has used the same source, so it is a different key from the init key. The
  // entry is found by its reference, and then its decryption fails.
  const crypto::SecretBytes other_init = random.secret(32);
  EXPECT_EQ(open_group_secrets(suite_1(), sealed.welcome, sealed.ref, other_init).error().code,
            ErrorCode::decryption_failed);
  // The length is right but this is not the joiner secret that was sealed, so the derived key does
  // not open the GroupInfo.
  EXPECT_EQ(open_group_info(sealed.welcome, Bytes(hash_bytes, 0)).error().code,
            ErrorCode::decryption_failed);

  // Group secrets that name a pre-shared key.
  GroupSecrets with_psk{crypto::SecretBytes(hash_bytes, 1),
                        std::nullopt,
                        {PreSharedKeyID{PskType::external, Bytes{1}, {}, {}, 0, Bytes{2}}}};
  auto init = suite_1().hpke().kem().generate_key_pair(random).value();
  // The single byte stands where the encrypted GroupInfo goes. It is never decrypted here, but it
  // is the context of the encryption below, so it must be set before the entry is made.
  Welcome welcome{1, {}, Bytes{9}};
  welcome.secrets.push_back(
      {sealed.ref,
       encrypt_with_label(suite_1(), init.public_key, "Welcome", welcome.encrypted_group_info,
                          encode_group_secrets(with_psk).value(), random)
           .value()});
  // This entry decrypts properly, with a matching reference, key and label, so the refusal comes
  // from the pre-shared key named inside it.
  const auto refused = open_group_secrets(suite_1(), welcome, sealed.ref, init.private_key);
  EXPECT_EQ(refused.error().code, ErrorCode::psk_not_supported);
  EXPECT_EQ(refused.error().text, "pre-shared keys are not supported");
}

}  // namespace
}  // namespace zelto::mls
