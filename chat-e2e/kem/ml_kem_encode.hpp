#pragma once
// Byte encodings and the compression of coefficients (FIPS 203 sections 4.2.1 and 4.2.3).

#include <cstdint>
#include <span>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/kem/ml_kem_poly.hpp"

namespace zelto::kem::mlkem {

// ByteEncode_d: 32·d bytes, coefficients taken as d-bit numbers, least significant bit first.
void byte_encode(const Poly& f, unsigned d, std::span<std::uint8_t> out);
// ByteDecode_d; for d = 12 the values are reduced modulo q.
Poly byte_decode(crypto::BytesView in, unsigned d);

// Compress_d and Decompress_d of every coefficient.
void compress(Poly& f, unsigned d);
void decompress(Poly& f, unsigned d);

}  // namespace zelto::kem::mlkem
