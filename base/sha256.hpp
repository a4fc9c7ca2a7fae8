#pragma once
// SHA-256 (FIPS 180-4), of bytes at hand or of bytes that arrive in pieces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct evp_md_ctx_st;
struct evp_md_st;

namespace zelto::base {

constexpr std::size_t sha256_bytes = 32;
using Sha256Digest = std::array<std::uint8_t, sha256_bytes>;

Sha256Digest sha256(std::span<const std::uint8_t> data);

// OpenSSL's SHA-256, looked up once for the program, for a caller that drives a digest context of
// its own.
const evp_md_st* sha256_method();

// SHA-256 over data that arrives in pieces, such as a file read segment by segment.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void update(std::span<const std::uint8_t> data);
  Sha256Digest finish();

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> context_;
};

}  // namespace zelto::base
