/*
 * Implements the transform that makes polynomial multiplication cheap, with its twiddle tables
 * built at compile time. ntt splits a polynomial into 128 degree-one remainders, multiply_ntts
 * multiplies these pairwise, and inverse_ntt puts the product back together. Operands of a product
 * must both be transformed, while sums work in either domain as long as both sides share it.
 */
#include "chat-e2e/kem/ml_kem_poly.hpp"

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/kem/ml_kem_field.hpp"

namespace zelto::kem::mlkem {
namespace {

constexpr std::uint16_t zeta = 17;  // a primitive 256th root of unity modulo q

// Mirrors the low seven bits: 1 becomes 64 and 3 becomes 96.
constexpr std::uint32_t bit_reverse7(std::uint32_t i) {
  std::uint32_t reversed = 0;
  for (int bit = 0; bit < 7; ++bit) reversed |= ((i >> bit) & 1) << (6 - bit);
  return reversed;
}

constexpr std::uint16_t power(std::uint16_t base, std::uint32_t exponent) {
  std::uint16_t result = 1;
  for (std::uint32_t i = 0; i < exponent; ++i) result = multiply(result, base);
  return result;
}

// ζ^BitRev7(i), the twiddle factors of the transform.
constexpr std::array<std::uint16_t, 128> make_zetas() {
  std::array<std::uint16_t, 128> zetas{};
  for (std::uint32_t i = 0; i < 128; ++i) zetas[i] = power(zeta, bit_reverse7(i));
  return zetas;
}

// ζ^(2·BitRev7(i) + 1), the moduli X² − γ of the 128 degree-one products.
constexpr std::array<std::uint16_t, 128> make_gammas() {
  // Neighbours are negatives of each other: gammas[0] is 17 and gammas[1] is 3312, that is −17.
  std::array<std::uint16_t, 128> gammas{};
  for (std::uint32_t i = 0; i < 128; ++i) gammas[i] = power(zeta, 2 * bit_reverse7(i) + 1);
  return gammas;
}

constexpr auto zetas = make_zetas();
constexpr auto gammas = make_gammas();
constexpr std::uint16_t n_inverse = 3303;  // 128⁻¹ mod q

}  // namespace

// Runs for temporaries and vector elements too, so intermediate results are cleared as well.
Poly::~Poly() { base::wipe(c.data(), sizeof(c)); }

void ntt(Poly& f) {
  std::size_t i = 1;
  // Stops at len = 2: q has 256th roots of unity but no 512th, so the last factors are quadratic.
  // The seven layers use zetas[1] to zetas[127] in order.
  for (std::size_t len = 128; len >= 2; len /= 2) {
    for (std::size_t start = 0; start < n; start += 2 * len) {
      const std::uint16_t z = zetas[i++];
      for (std::size_t j = start; j < start + len; ++j) {
        const std::uint16_t t = multiply(z, f.c[j + len]);
        // The upper half is written first because it needs the old f.c[j], which the next line
        // overwrites.
        f.c[j + len] = subtract(f.c[j], t);
        f.c[j] = add(f.c[j], t);
      }
    }
  }
}

void inverse_ntt(Poly& f) {
  std::size_t i = 127;
  for (std::size_t len = 2; len <= 128; len *= 2) {
    for (std::size_t start = 0; start < n; start += 2 * len) {
      const std::uint16_t z = zetas[i--];
      for (std::size_t j = start; j < start + len; ++j) {
        const std::uint16_t t = f.c[j];
        f.c[j] = add(t, f.c[j + len]);
        // Subtracting in this order supplies the minus sign that lets the forward table, read
        // backwards, stand in for the inverse factors.
        f.c[j + len] = multiply(z, subtract(f.c[j + len], t));
      }
    }
  }
  // Each of the seven layers doubles the values, 128 times in all; 128 · 3303 = 422784 = 127q + 1
  // cancels that.
  for (auto& coefficient : f.c) coefficient = multiply(coefficient, n_inverse);
}

Poly multiply_ntts(const Poly& f, const Poly& g) {
  Poly h;
  for (std::size_t i = 0; i < 128; ++i) {
    const std::uint16_t a0 = f.c[2 * i], a1 = f.c[2 * i + 1];
    const std::uint16_t b0 = g.c[2 * i], b1 = g.c[2 * i + 1];
    // X² equals γ in this factor, so the a1·b1 term folds back into the constant coefficient.
    h.c[2 * i] = add(multiply(a0, b0), multiply(multiply(a1, b1), gammas[i]));
    h.c[2 * i + 1] = add(multiply(a0, b1), multiply(a1, b0));
  }
  return h;
}

void add_to(Poly& f, const Poly& g) {
  for (std::size_t i = 0; i < n; ++i) f.c[i] = add(f.c[i], g.c[i]);
}

void subtract_from(Poly& f, const Poly& g) {
  for (std::size_t i = 0; i < n; ++i) f.c[i] = subtract(f.c[i], g.c[i]);
}

Poly inner_product_ntt(const PolyVector& a, const PolyVector& b) {
  Poly sum;
  for (std::size_t j = 0; j < k; ++j) add_to(sum, multiply_ntts(a[j], b[j]));
  return sum;
}

}  // namespace zelto::kem::mlkem
