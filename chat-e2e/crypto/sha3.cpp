/*
 * One-shot SHA-3 digests, each from a fresh sponge that absorbs once and squeezes once.
 */
#include "chat-e2e/crypto/sha3.hpp"

namespace zelto::crypto {
namespace {

template <std::size_t digest_bytes>
std::array<std::uint8_t, digest_bytes> sha3(BytesView data) {
  // The capacity is twice the digest: 32 bytes leave a rate of 136, 64 leave 72.
  KeccakSponge sponge(200 - 2 * digest_bytes, 0x06);
  sponge.absorb(data);
  std::array<std::uint8_t, digest_bytes> digest;
  sponge.squeeze(digest);
  return digest;
}

}  // namespace

std::array<std::uint8_t, 32> sha3_256(BytesView data) { return sha3<32>(data); }
std::array<std::uint8_t, 64> sha3_512(BytesView data) { return sha3<64>(data); }

}  // namespace zelto::crypto
