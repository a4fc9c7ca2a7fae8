#pragma once
// The payload's one canonical CBOR encoding, its padding to a fixed set of bucket sizes, and the
// decoder that proves a plaintext is in that form by encoding what it read once more.

#include "chat-e2e/formats/cbor_writer.hpp"
#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/formats/payload.hpp"

namespace zelto::chat_e2e {

// 256 up to 16384 by powers of two, then multiples of 16384 up to 65536.
constexpr std::size_t payload_max_bytes = 65'536;
bool payload_is_bucket(std::size_t size);

void payload_encode(const Payload& payload, CborWriter& writer);
// Validated, encoded, then the marker 0x80 and zeros up to the bucket; a link preview takes at
// least 32768 bytes. "too large" past the last bucket.
E2eResult<crypto::SecretBytes> payload_pad(const Payload& payload);
// The padding alone, of an encoding already made.
E2eResult<crypto::SecretBytes> payload_pad_encoding(crypto::SecretBytes encoding,
                                                    bool link_preview);
E2eResult<Payload> payload_decode(crypto::BytesView plaintext);

}  // namespace zelto::chat_e2e
