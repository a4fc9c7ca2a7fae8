/*
 * Appends big-endian integers and length-prefixed byte strings to one growing buffer. A vector
 * that is too long sets a flag instead of stopping the writer, so later writes still append and
 * the error appears only at finish(). finish() moves the buffer out, which makes it the last call
 * on a writer.
 */
#include "chat-e2e/mls/wire/wire_writer.hpp"

#include <cstddef>

namespace zelto::mls {

void WireWriter::u8(std::uint8_t value) { out_.push_back(value); }

void WireWriter::u16(std::uint16_t value) {
  u8(static_cast<std::uint8_t>(value >> 8));
  u8(static_cast<std::uint8_t>(value));
}

void WireWriter::u32(std::uint32_t value) {
  u16(static_cast<std::uint16_t>(value >> 16));
  u16(static_cast<std::uint16_t>(value));
}

void WireWriter::u64(std::uint64_t value) {
  u32(static_cast<std::uint32_t>(value >> 32));
  u32(static_cast<std::uint32_t>(value));
}

void WireWriter::fixed(crypto::BytesView bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void WireWriter::vector(crypto::BytesView bytes) {
  if (bytes.size() > max_vector_bytes) {
    too_long_ = true;
    return;
  }
  length_header(bytes.size());
  fixed(bytes);
}

// The two top bits of the first byte give the header's size: 1, 2 or 4 bytes.
void WireWriter::length_header(std::uint64_t length) {
  if (length > max_vector_bytes) {
    too_long_ = true;
  } else if (length < (1u << 6)) {
    u8(static_cast<std::uint8_t>(length));
  } else if (length < (1u << 14)) {
    // A length of 64 becomes 0x4040: the top bits 01 mark the two-byte form and the other 14 hold
    // the length.
    u16(static_cast<std::uint16_t>(0x4000 | length));
  } else {
    u32(static_cast<std::uint32_t>(0x80000000u | length));
  }
}

}  // namespace zelto::mls

namespace zelto::mls {

void WireWriter::place_header(std::size_t start) {
  // The 1 taken off is the byte held for the header. Nested vectors place their headers first, so
  // the outer length already counts any bytes those headers grew by.
  const std::size_t length = out_.size() - start - 1;
  if (length > max_vector_bytes) {
    too_long_ = true;
    return;
  }
  std::uint8_t header[4];
  std::size_t size = 1;
  if (length < (1u << 6)) {
    header[0] = static_cast<std::uint8_t>(length);
  } else if (length < (1u << 14)) {
    header[0] = static_cast<std::uint8_t>(0x40 | length >> 8);
    header[1] = static_cast<std::uint8_t>(length);
    size = 2;
  } else {
    header[0] = static_cast<std::uint8_t>(0x80 | length >> 24);
    header[1] = static_cast<std::uint8_t>(length >> 16);
    header[2] = static_cast<std::uint8_t>(length >> 8);
    header[3] = static_cast<std::uint8_t>(length);
    size = 4;
  }
  // Only the header bytes after the first are inserted, none for the one-byte form. For 100 bytes
  // of items, 0x64 goes in at start + 1 and the held byte becomes 0x40. The held byte is reached
  // by index, since the insertion may move the buffer.
  out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(start) + 1, header + 1, header + size);
  out_[start] = header[0];
}

Result<crypto::Bytes> WireWriter::finish() {
  if (too_long_) return fail(Error{ErrorCode::too_long, "a vector is longer than 2^30 - 1 bytes"});
  return std::move(out_);
}

}  // namespace zelto::mls
