/*
 * Produces random bytes from a secret key and value, both replaced as output is drawn. The
 * constructor mixes the seed in through update; fill then chains HMACs over the value and calls
 * update after each request, so a later state does not reveal earlier output.
 */
#include "chat-e2e/client/hmac_drbg.hpp"

#include <algorithm>
#include <cstdlib>

#include "chat-e2e/crypto/hkdf.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::size_t max_request_bytes = 65'536;      // 2^19 bits
constexpr std::uint64_t reseed_interval = 1ULL << 48;  // requests before a reseed is due

}  // namespace

HmacDrbg::HmacDrbg(crypto::BytesView entropy, crypto::BytesView nonce,
                   crypto::BytesView personalisation)
    : key_(base::sha256_bytes, 0x00), value_(base::sha256_bytes, 0x01) {
  update(crypto::concat<crypto::SecretBytes>({entropy, nonce, personalisation}));
  requests_ = 1;
}

// With data it runs two rounds, told apart by the bytes 0x00 and 0x01; without data, only the
// first.
void HmacDrbg::update(crypto::BytesView data) {
  static constexpr std::uint8_t zero = 0x00, one = 0x01;
  key_ = crypto::hmac_sha256(key_, crypto::concat<crypto::SecretBytes>({value_, {&zero, 1}, data}));
  value_ = crypto::hmac_sha256(key_, value_);
  if (data.empty()) return;
  key_ = crypto::hmac_sha256(key_, crypto::concat<crypto::SecretBytes>({value_, {&one, 1}, data}));
  value_ = crypto::hmac_sha256(key_, value_);
}

void HmacDrbg::fill(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    // Nothing reseeds this generator, and 2^48 requests are out of reach of any client.
    if (requests_ > reseed_interval) std::abort();
    // A fill of 70,000 bytes becomes requests of 65,536 and 4,464.
    const std::size_t request = std::min(out.size(), max_request_bytes);
    std::size_t written = 0;
    while (written < request) {
      value_ = crypto::hmac_sha256(key_, value_);
      // The unused tail of a last block is dropped, not kept for the next request.
      const std::size_t take = std::min(value_.size(), request - written);
      std::copy_n(value_.begin(), take, out.begin() + static_cast<std::ptrdiff_t>(written));
      written += take;
    }
    update({});
    ++requests_;
    out = out.subspan(request);
  }
}

}  // namespace zelto::chat_e2e
