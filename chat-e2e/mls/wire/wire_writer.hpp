#pragma once
// The writing half of the TLS presentation language as RFC 9420 uses it: big-endian integers,
// fixed byte strings, and vectors behind a variable-length header in its shortest form.

#include <cstdint>
#include <optional>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// The largest vector a header can describe: 2^30 − 1 bytes.
constexpr std::uint64_t max_vector_bytes = (std::uint64_t{1} << 30) - 1;

class WireWriter {
 public:
  // Room for a short encoding from the start: most are a hash's or a label's input, which grew
  // from nothing a byte at a time through five or six allocations.
  WireWriter() { out_.reserve(first_bytes); }
  // Room for exactly this many bytes, for an encoding whose size is known beforehand.
  explicit WireWriter(std::size_t capacity) { out_.reserve(capacity); }

  void u8(std::uint8_t value);
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  // Bytes of a length both sides know, with no header.
  void fixed(crypto::BytesView bytes);
  // opaque data<V>.
  void vector(crypto::BytesView bytes);
  // A vector of values: write_items writes them into this writer behind a one-byte header,
  // which grows in place when they are longer, so that nested vectors are neither copied into
  // their parents nor held in buffers of their own.
  template <class WriteItems>
  void vector_of(WriteItems&& write_items) {
    const std::size_t start = out_.size();
    out_.push_back(0);
    write_items(*this);
    place_header(start);
  }
  // optional<T>: a presence byte, then the value when there is one.
  template <class T, class WriteValue>
  void optional(const std::optional<T>& value, WriteValue&& write_value) {
    u8(value ? 1 : 0);
    if (value) write_value(*this, *value);
  }
  // The same for a value held by pointer, none when null.
  template <class T, class WriteValue>
  void optional(const T* value, WriteValue&& write_value) {
    u8(value ? 1 : 0);
    if (value) write_value(*this, *value);
  }
  // The variable-length header alone. A length past max_vector_bytes cannot be written: the
  // writer remembers it and finish() refuses the whole encoding.
  void length_header(std::uint64_t length);

  // Room for this many bytes in all, for a writer whose size is known beforehand.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  const crypto::Bytes& bytes() const { return out_; }
  Result<crypto::Bytes> finish();

 private:
  // The header of the items written after the byte held for it at `start`.
  void place_header(std::size_t start);

  static constexpr std::size_t first_bytes = 128;
  crypto::Bytes out_;
  bool too_long_ = false;
};

}  // namespace zelto::mls
