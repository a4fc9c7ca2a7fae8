#include "chat-e2e/hpke/hpke.hpp"

namespace zelto::hpke {
namespace {

constexpr std::uint16_t kdf_hkdf_sha256 = 0x0001;
constexpr std::uint16_t aead_aes128gcm = 0x0001;

void append_u16(crypto::Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

Hpke::Hpke(const Kem& kem) : kem_(kem), suite_id_{'H', 'P', 'K', 'E'} {
  append_u16(suite_id_, kem.id());
  append_u16(suite_id_, kdf_hkdf_sha256);
  append_u16(suite_id_, aead_aes128gcm);
}

crypto::Result<SenderSetup> Hpke::setup_sender(crypto::BytesView recipient_public_key,
                                               crypto::BytesView info,
                                               crypto::RandomSource& random) const {
  auto encapsulation = kem_.encapsulate(recipient_public_key, random);
  if (!encapsulation.ok()) return encapsulation.take_error();
  auto context = Context::from_shared_secret(suite_id_, encapsulation.value().shared_secret, info);
  if (!context.ok()) return context.take_error();
  return SenderSetup{std::move(encapsulation.value().enc), std::move(context.value())};
}

crypto::Result<Context> Hpke::setup_receiver(crypto::BytesView enc,
                                             crypto::BytesView recipient_private_key,
                                             crypto::BytesView info) const {
  auto shared_secret = kem_.decapsulate(enc, recipient_private_key);
  if (!shared_secret.ok()) return shared_secret.take_error();
  return Context::from_shared_secret(suite_id_, shared_secret.value(), info);
}

crypto::Result<Sealed> Hpke::seal(crypto::BytesView recipient_public_key, crypto::BytesView info,
                                  crypto::BytesView aad, crypto::BytesView plaintext,
                                  crypto::RandomSource& random) const {
  auto setup = setup_sender(recipient_public_key, info, random);
  if (!setup.ok()) return setup.take_error();
  auto ciphertext = setup.value().context.seal(aad, plaintext);
  if (!ciphertext.ok()) return ciphertext.take_error();
  return Sealed{std::move(setup.value().enc), std::move(ciphertext.value())};
}

crypto::Result<crypto::SecretBytes> Hpke::open(crypto::BytesView enc,
                                               crypto::BytesView recipient_private_key,
                                               crypto::BytesView info, crypto::BytesView aad,
                                               crypto::BytesView ciphertext) const {
  auto context = setup_receiver(enc, recipient_private_key, info);
  if (!context.ok()) return context.take_error();
  return context.value().open(aad, ciphertext);
}

}  // namespace zelto::hpke
