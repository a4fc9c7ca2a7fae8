/*
 * Wraps HKDF extract and expand so that the version, the suite id and a label for the purpose go
 * in with the input. The same secret then gives unrelated outputs for each use and suite.
 */
#include "chat-e2e/hpke/labeled_kdf.hpp"

#include <array>

#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::hpke {
namespace {

constexpr std::string_view version_label = "HPKE-v1";

}  // namespace

crypto::SecretBytes labeled_extract(crypto::BytesView suite_id, crypto::BytesView salt,
                                    std::string_view label, crypto::BytesView ikm) {
  // The salt stays outside the labelled input, and either it or ikm may be empty.
  return crypto::hkdf_extract(
      salt, {crypto::label_bytes(version_label), suite_id, crypto::label_bytes(label), ikm});
}

crypto::Result<crypto::SecretBytes> labeled_expand(crypto::BytesView suite_id,
                                                   crypto::BytesView prk, std::string_view label,
                                                   crypto::BytesView info, std::size_t length) {
  // For a single expansion; a caller with several from one secret builds the HmacKey once and
  // passes that.
  return labeled_expand(suite_id, crypto::HmacKey(prk), label, info, length);
}

crypto::Result<crypto::SecretBytes> labeled_expand(crypto::BytesView suite_id,
                                                   const crypto::HmacKey& prk,
                                                   std::string_view label, crypto::BytesView info,
                                                   std::size_t length) {
  // The length has to fit the two bytes below; 65536 would be encoded as 00 00.
  if (length > 0xffff) {
    return fail(
        crypto::Error{crypto::ErrorCode::too_long, "HPKE derivation longer than 65535 bytes"});
  }
  const std::array<std::uint8_t, 2> encoded_length = {static_cast<std::uint8_t>(length >> 8),
                                                      static_cast<std::uint8_t>(length)};
  // The length is part of the info, so asking for 16 bytes does not give the first half of a
  // 32-byte output.
  const auto labeled_info = crypto::concat({encoded_length, crypto::label_bytes(version_label),
                                            suite_id, crypto::label_bytes(label), info});
  return crypto::hkdf_expand(prk, labeled_info, length);
}

}  // namespace zelto::hpke
