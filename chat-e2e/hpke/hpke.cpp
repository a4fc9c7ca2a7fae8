/*
 * Joins a KEM to the key schedule: a shared secret is encapsulated or decapsulated, a Context is
 * built from it under this object's suite id, and the single-shot calls seal or open one message
 * at sequence number 0. Both ends need the same KEM, info and aad for a message to open. The
 * methods after construction are const and keep nothing between calls, so what must last longer,
 * such as a context or a schedule, is handed to the caller.
 */
#include "chat-e2e/hpke/hpke.hpp"

namespace zelto::hpke {
namespace {

// Equal values that do not clash: KDFs and AEADs are numbered separately, and the position in the
// suite id tells them apart.
constexpr std::uint16_t kdf_hkdf_sha256 = 0x0001;
constexpr std::uint16_t aead_aes128gcm = 0x0001;

void append_u16(crypto::Bytes& out, std::uint16_t value) {
  // High byte first, so 0x0020 is written as 00 20.
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

// The order of the appends is part of the format: for X25519 the id is 48 50 4b 45 00 20 00 01 00
// 01. The KEM is kept by reference and has to outlive this object.
Hpke::Hpke(const Kem& kem) : kem_(kem), suite_id_{'H', 'P', 'K', 'E'} {
  append_u16(suite_id_, kem.id());
  append_u16(suite_id_, kdf_hkdf_sha256);
  append_u16(suite_id_, aead_aes128gcm);
}

crypto::Result<SenderSetup> Hpke::setup_sender(crypto::BytesView recipient_public_key,
                                               crypto::BytesView info,
                                               base::RandomSource& random) const {
  // Each call encapsulates afresh, so two setups for the same recipient and info still get
  // different keys. The receiver needs enc before it can open anything.
  ZELTO_TRY(auto encapsulation, kem_.encapsulate(recipient_public_key, random));
  ZELTO_TRY(auto context,
            Context::from_shared_secret(suite_id_, encapsulation.shared_secret, info));
  return SenderSetup{std::move(encapsulation.enc), std::move(context)};
}

crypto::Result<Context> Hpke::setup_receiver(crypto::BytesView enc,
                                             crypto::BytesView recipient_private_key,
                                             crypto::BytesView info) const {
  ZELTO_TRY(auto shared_secret, kem_.decapsulate(enc, recipient_private_key));
  return Context::from_shared_secret(suite_id_, shared_secret, info);
}

crypto::Result<Sealed> Hpke::seal(crypto::BytesView recipient_public_key, crypto::BytesView info,
                                  crypto::BytesView aad, crypto::BytesView plaintext,
                                  base::RandomSource& random) const {
  // The context is dropped after this one message. Sequence number 0 is used again by the next
  // seal, but under another key from a new encapsulation.
  ZELTO_TRY(auto setup, setup_sender(recipient_public_key, info, random));
  ZELTO_TRY(auto ciphertext, setup.context.seal(aad, plaintext));
  return Sealed{std::move(setup.enc), std::move(ciphertext)};
}

crypto::Bytes Hpke::key_schedule_context(crypto::BytesView info) const {
  return Context::key_schedule_context(suite_id_, info);
}

crypto::Result<Sealed> Hpke::seal_with_schedule(crypto::BytesView recipient_public_key,
                                                crypto::BytesView schedule_context,
                                                crypto::BytesView aad, crypto::BytesView plaintext,
                                                base::RandomSource& random) const {
  ZELTO_TRY(auto encapsulation, kem_.encapsulate(recipient_public_key, random));
  // schedule_context has to come from key_schedule_context under the same suite id. The context
  // then equals the one from_shared_secret builds from the info, so the receiver uses the ordinary
  // open.
  ZELTO_TRY(auto context, Context::from_key_schedule_context(suite_id_, encapsulation.shared_secret,
                                                             schedule_context));
  ZELTO_TRY(auto ciphertext, context.seal(aad, plaintext));
  return Sealed{std::move(encapsulation.enc), std::move(ciphertext)};
}

crypto::Result<std::vector<Sealed>> Hpke::seal_each_with_schedule(
    std::span<const crypto::BytesView> recipient_public_keys, crypto::BytesView schedule_context,
    crypto::BytesView aad, std::span<const crypto::BytesView> plaintexts,
    base::RandomSource& random) const {
  // The loop indexes plaintexts by recipient, and checking first means a mismatch draws no
  // randomness.
  if (plaintexts.size() != recipient_public_keys.size()) {
    return fail(
        crypto::Error{crypto::ErrorCode::bad_length, "not one plaintext for each recipient"});
  }
  ZELTO_TRY(auto encapsulations, kem_.encapsulate_each(recipient_public_keys, random));
  std::vector<Sealed> sealed;
  sealed.reserve(encapsulations.size());
  for (std::size_t i = 0; i < encapsulations.size(); ++i) {
    // The schedule and aad are shared, but each recipient's own shared secret gives it its own key
    // and base nonce, so starting every context at sequence 0 repeats nothing.
    ZELTO_TRY(auto context, Context::from_key_schedule_context(
                                suite_id_, encapsulations[i].shared_secret, schedule_context));
    // One failure fails the whole batch; no partial list is returned.
    ZELTO_TRY(auto ciphertext, context.seal(aad, plaintexts[i]));
    sealed.push_back({std::move(encapsulations[i].enc), std::move(ciphertext)});
  }
  return sealed;
}

crypto::Result<crypto::SecretBytes> Hpke::open(crypto::BytesView enc,
                                               crypto::BytesView recipient_private_key,
                                               crypto::BytesView info, crypto::BytesView aad,
                                               crypto::BytesView ciphertext) const {
  ZELTO_TRY(auto context, setup_receiver(enc, recipient_private_key, info));
  // The context is new, so this opens only a message sealed at sequence 0. Later messages of a
  // setup_sender context need setup_receiver and its context kept.
  return context.open(aad, ciphertext);
}

// Told apart from the other open only by the number of arguments. The six are all byte views, so
// the compiler cannot catch a wrong order: the public key follows the private key, before info.
crypto::Result<crypto::SecretBytes> Hpke::open(crypto::BytesView enc,
                                               crypto::BytesView recipient_private_key,
                                               crypto::BytesView recipient_public_key,
                                               crypto::BytesView info, crypto::BytesView aad,
                                               crypto::BytesView ciphertext) const {
  ZELTO_TRY(auto shared_secret, kem_.decapsulate(enc, recipient_private_key, recipient_public_key));
  ZELTO_TRY(auto context, Context::from_shared_secret(suite_id_, shared_secret, info));
  return context.open(aad, ciphertext);
}

}  // namespace zelto::hpke
