#pragma once
// Polynomials of R_q = Z_q[X]/(X^256 + 1) and their number-theoretic transform (FIPS 203
// section 4.3). Coefficients always lie in [0, q); a polynomial is wiped when it goes away, since
// most of them hold secrets.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelto::kem::mlkem {

constexpr std::size_t n = 256;
constexpr std::size_t k = 3;  // ML-KEM-768

struct Poly {
  std::array<std::uint16_t, n> c{};

  Poly() = default;
  Poly(const Poly&) = default;
  Poly& operator=(const Poly&) = default;
  ~Poly();
};

using PolyVector = std::array<Poly, k>;
using PolyMatrix = std::array<PolyVector, k>;  // [row][column]

void ntt(Poly& f);
void inverse_ntt(Poly& f);
// The product in the transformed domain (MultiplyNTTs).
Poly multiply_ntts(const Poly& f, const Poly& g);
void add_to(Poly& f, const Poly& g);
void subtract_from(Poly& f, const Poly& g);

// Σ_j a[j] ∘ b[j], in the transformed domain.
Poly inner_product_ntt(const PolyVector& a, const PolyVector& b);

}  // namespace zelto::kem::mlkem
