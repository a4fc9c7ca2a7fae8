#pragma once
// The two samplers of FIPS 203 section 4.2.2: uniform polynomials of the public matrix from
// SHAKE128, and centred binomial noise from SHAKE256 (PRF).

#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/kem/ml_kem_poly.hpp"

namespace zelto::kem::mlkem {

// Â from ρ: entry [i][j] is SampleNTT(ρ ‖ j ‖ i).
PolyMatrix sample_matrix(crypto::BytesView rho);

// SamplePolyCBD_2(PRF_2(seed, counter)): ML-KEM-768 uses η = 2 for every noise polynomial.
Poly sample_noise(crypto::BytesView seed, std::uint8_t counter);

}  // namespace zelto::kem::mlkem
