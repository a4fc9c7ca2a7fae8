#pragma once
// The bytes an account key signs to certify one of its person's devices, and their strict check.
// Every device of the system writes them alike:
//   label (28) | 0x00 | user id (16) | device id (16) | suite (2, big-endian) | signature key

#include <cstdint>
#include <string_view>

#include "chat-e2e/client/device_identity.hpp"

namespace zelto::chat_e2e {

inline constexpr std::string_view device_certificate_label = "qz-chat device certificate 1";
static_assert(device_certificate_label.size() == 28);

// The bad-credential "not a UUID" when an id does not read as one.
E2eResult<crypto::Bytes> device_certificate_bytes(const DeviceIdentity& identity,
                                                  std::uint16_t suite,
                                                  crypto::BytesView signature_key);
// Never fails: every fault reads as an invalid certificate.
bool trust_verify_device_certificate(crypto::BytesView account_public_key,
                                     const DeviceIdentity& identity, std::uint16_t suite,
                                     crypto::BytesView signature_key,
                                     crypto::BytesView certificate);

}  // namespace zelto::chat_e2e
