/*
 * Generates keys, encrypts and decrypts 32-byte messages with module-lattice arithmetic over
 * vectors of three polynomials. Products are taken in the NTT domain: secrets and randomness are
 * transformed after sampling, while t and s are stored already transformed. Encryption adds its
 * noise and the message after the inverse transform, then compresses and packs the result;
 * decryption undoes those steps and rounds the remaining noise away. No length is reported as an
 * error here, so callers check sizes first.
 */
#include "chat-e2e/kem/k_pke.hpp"

#include "chat-e2e/crypto/sha3.hpp"
#include "chat-e2e/kem/ml_kem_encode.hpp"
#include "chat-e2e/kem/ml_kem_poly.hpp"
#include "chat-e2e/kem/ml_kem_sample.hpp"

namespace zelto::kem::mlkem {
namespace {

constexpr unsigned du = 10;
constexpr unsigned dv = 4;
constexpr std::size_t poly12_bytes = 384;

void encode_vector(const PolyVector& v, unsigned d, std::span<std::uint8_t> out) {
  // Polynomial i fills its own 32·d bytes: with d = 10 the three start at 0, 320 and 640.
  for (std::size_t i = 0; i < k; ++i) byte_encode(v[i], d, out.subspan(i * 32 * d, 32 * d));
}

PolyVector decode_vector(crypto::BytesView in, unsigned d) {
  PolyVector v;
  for (std::size_t i = 0; i < k; ++i) v[i] = byte_decode(in.subspan(i * 32 * d, 32 * d), d);
  return v;
}

}  // namespace

PkeKeys pke_key_pair(crypto::BytesView d) {
  // k enters the hash as one byte, so the same d under another rank would give unrelated seeds.
  const std::uint8_t rank = k;
  const auto seed_input = crypto::concat<crypto::SecretBytes>({d, crypto::BytesView(&rank, 1)});
  auto rho_sigma = crypto::sha3_512(seed_input);
  base::WipeOnExit wipe_seeds(rho_sigma);
  return pke_key_pair_from_seeds(crypto::BytesView(rho_sigma).first(32),
                                 crypto::BytesView(rho_sigma).subspan(32));
}

PkeKeys pke_key_pair_from_seeds(crypto::BytesView rho, crypto::BytesView sigma) {
  const PolyMatrix a = sample_matrix(rho);
  // The counter runs on from s (0, 1, 2) to e (3, 4, 5); a repeated value would give the same
  // polynomial twice, as sigma is the same.
  std::uint8_t counter = 0;
  PolyVector s;
  PolyVector e;
  for (auto& poly : s) poly = sample_noise(sigma, counter++);
  for (auto& poly : e) poly = sample_noise(sigma, counter++);
  for (auto& poly : s) ntt(poly);
  for (auto& poly : e) ntt(poly);

  PkeKeys keys;
  keys.encryption_key.resize(pke_encryption_key_bytes);
  keys.decryption_key.resize(pke_decryption_key_bytes);
  PolyVector t;
  for (std::size_t i = 0; i < k; ++i) {
    t[i] = inner_product_ntt(a[i], s);
    add_to(t[i], e[i]);
  }
  encode_vector(t, 12, keys.encryption_key);
  // rho follows the 1152 bytes of t, so that pke_encrypt can rebuild the same matrix.
  std::copy(rho.begin(), rho.end(), keys.encryption_key.begin() + k * poly12_bytes);
  encode_vector(s, 12, keys.decryption_key);
  return keys;
}

crypto::Bytes pke_encrypt(crypto::BytesView ek, crypto::BytesView message, crypto::BytesView r) {
  const PolyVector t = decode_vector(ek.first(k * poly12_bytes), 12);
  const PolyMatrix a = sample_matrix(ek.subspan(k * poly12_bytes));

  std::uint8_t counter = 0;
  PolyVector y;
  PolyVector e1;
  for (auto& poly : y) poly = sample_noise(r, counter++);
  for (auto& poly : e1) poly = sample_noise(r, counter++);
  const Poly e2 = sample_noise(r, counter);
  // Only y is transformed: e1 and e2 are added after the inverse transform, in the ordinary
  // domain.
  for (auto& poly : y) ntt(poly);

  // u = NTT⁻¹(Âᵀ ∘ ŷ) + e1: column i of Â is its row i transposed.
  PolyVector u;
  for (std::size_t i = 0; i < k; ++i) {
    PolyVector column;
    for (std::size_t j = 0; j < k; ++j) column[j] = a[j][i];
    u[i] = inner_product_ntt(column, y);
    inverse_ntt(u[i]);
    add_to(u[i], e1[i]);
  }
  // v = NTT⁻¹(t̂ᵀ ∘ ŷ) + e2 + Decompress_1(m)
  Poly v = inner_product_ntt(t, y);
  inverse_ntt(v);
  add_to(v, e2);
  Poly mu = byte_decode(message, 1);
  // A 0 bit stays 0 and a 1 bit becomes 1665, about q/2, as far from 0 as a residue can be.
  decompress(mu, 1);
  add_to(v, mu);

  crypto::Bytes ciphertext(pke_ciphertext_bytes);
  // Coefficients reach 3328 and byte_encode keeps only the low d bits, so compression has to come
  // first.
  for (auto& poly : u) compress(poly, du);
  encode_vector(u, du, std::span(ciphertext).first(k * 32 * du));
  compress(v, dv);
  byte_encode(v, dv, std::span(ciphertext).subspan(k * 32 * du));
  return ciphertext;
}

void pke_decrypt(crypto::BytesView dk, crypto::BytesView ciphertext,
                 std::span<std::uint8_t, message_bytes> message) {
  PolyVector u = decode_vector(ciphertext.first(k * 32 * du), du);
  Poly v = byte_decode(ciphertext.subspan(k * 32 * du), dv);
  for (auto& poly : u) {
    decompress(poly, du);
    ntt(poly);
  }
  decompress(v, dv);
  const PolyVector s = decode_vector(dk, 12);
  // w = v' − NTT⁻¹(ŝᵀ ∘ NTT(u'))
  Poly su = inner_product_ntt(s, u);
  inverse_ntt(su);
  subtract_from(v, su);
  // What is left is the message plus small noise: coefficients from 833 to 2496 round to 1, the
  // others to 0. There is no failure result; a bad ciphertext just yields some message.
  compress(v, 1);
  byte_encode(v, 1, message);
}

}  // namespace zelto::kem::mlkem
