#pragma once
// CBOR (RFC 8949) as the encrypted formats write it: every integer, length and count in its
// shortest head, definite lengths only, no tags, floats or null. Map keys go in the order the
// caller writes them. The output may hold key material, so its buffer is wiped when released.

#include <cstdint>
#include <string_view>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::chat_e2e {

class CborWriter {
 public:
  void unsigned_int(std::uint64_t value) { head(0, value); }
  // Major type 0 or 1, as the sign says.
  void integer(std::int64_t value);
  void bytes(crypto::BytesView value);
  void text(std::string_view value);
  void boolean(bool value) { out_.push_back(value ? 0xf5 : 0xf4); }
  // The items or pairs that follow make up the container.
  void array(std::uint64_t count) { head(4, count); }
  void map(std::uint64_t count) { head(5, count); }

  const crypto::SecretBytes& out() const { return out_; }
  crypto::SecretBytes take() { return std::move(out_); }

 private:
  void head(std::uint8_t major, std::uint64_t value);

  crypto::SecretBytes out_;
};

}  // namespace zelto::chat_e2e
