/*
 * Lays out the message that certifies a device and checks a certificate against it. The
 * certificate is only a signature and carries no fields, so the check rebuilds the message from
 * the identity, suite and key it is given; a change in any of them makes the check fail.
 */
#include "chat-e2e/client/device_certificate.hpp"

#include "chat-e2e/crypto/ed25519.hpp"

namespace zelto::chat_e2e {

E2eResult<crypto::Bytes> device_certificate_bytes(const DeviceIdentity& identity,
                                                  std::uint16_t suite,
                                                  crypto::BytesView signature_key) {
  ZELTO_TRY(auto user, uuid_to_bytes(identity.user_id()));
  ZELTO_TRY(auto device, uuid_to_bytes(identity.device_id()));
  const std::uint8_t separator = 0x00;
  // High byte first: suite 16 gives 0x00 0x10. The fields before the signature key have fixed
  // lengths, 63 bytes in all, so the key needs no length of its own.
  const std::uint8_t suite_bytes[2] = {static_cast<std::uint8_t>(suite >> 8),
                                       static_cast<std::uint8_t>(suite)};
  return crypto::concat({crypto::label_bytes(device_certificate_label),
                         {&separator, 1},
                         user,
                         device,
                         suite_bytes,
                         signature_key});
}

bool trust_verify_device_certificate(crypto::BytesView account_public_key,
                                     const DeviceIdentity& identity, std::uint16_t suite,
                                     crypto::BytesView signature_key,
                                     crypto::BytesView certificate) {
  auto message = device_certificate_bytes(identity, suite, signature_key);
  if (!message.ok()) return false;
  return crypto::ed25519_verify_strict(account_public_key, message.value(), certificate);
}

}  // namespace zelto::chat_e2e
