// The hashing thread over pieces in order: whatever the number of pieces and however the caller
// waits, the digest is SHA-256 of the pieces joined, and a piece's buffer may be written again
// as soon as `wait` returned for it.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/sha256.hpp"
#include "chat-e2e/crypto/sha256_worker.hpp"

namespace zelto::crypto {
namespace {

// Piece i's bytes: sizes differ, so a piece hashed twice, skipped or out of order shows.
std::vector<std::uint8_t> piece_bytes(std::size_t i) {
  std::vector<std::uint8_t> bytes(1000 + 37 * i);
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(i * 7 + k);
  return bytes;
}

enum class Waits { before_reuse, after_each_piece, before_reuse_for_more };

// The pieces go through a ring of three buffers; one is written again only after `wait`
// returned for the piece it held, with `more` as the format asks.
base::Sha256Digest hash_through_ring(std::size_t pieces, Waits waits) {
  std::array<std::vector<std::uint8_t>, 3> ring;
  std::array<std::uint64_t, 3> numbers{};
  Sha256Worker worker;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::vector<std::uint8_t>& buffer = ring[i % ring.size()];
    worker.wait(numbers[i % ring.size()], waits == Waits::before_reuse_for_more ? 2 : 0);
    buffer = piece_bytes(i);
    numbers[i % ring.size()] = worker.add(buffer);
    if (waits == Waits::after_each_piece) worker.wait(numbers[i % ring.size()]);
  }
  return worker.finish();
}

TEST(Sha256Worker, gives_the_digest_of_the_pieces_joined_however_the_caller_waits) {
  for (const std::size_t pieces : {0, 1, 2, 3, 4, 5, 9, 64}) {
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < pieces; ++i) {
      const auto bytes = piece_bytes(i);
      joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    const base::Sha256Digest expected = base::sha256(joined);
    for (const Waits waits :
         {Waits::before_reuse, Waits::after_each_piece, Waits::before_reuse_for_more}) {
      EXPECT_EQ(hash_through_ring(pieces, waits), expected)
          << pieces << " pieces, waits " << static_cast<int>(waits);
    }
  }
}

// Dropped with pieces queued and the thread asleep for more, it stops and joins its thread
// rather than hang (the sanitized tree also sees no race on the lent pieces).
TEST(Sha256Worker, dropped_with_pieces_queued_it_stops_without_hanging) {
  const std::vector<std::uint8_t> bytes = piece_bytes(1);
  for (const std::size_t pieces : {1, 2, 3, 7}) {
    Sha256Worker worker;
    for (std::size_t i = 0; i < pieces; ++i) worker.add(bytes);
  }
}

}  // namespace
}  // namespace zelto::crypto
