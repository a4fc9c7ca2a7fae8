#pragma once
// The writer of this system's stored forms that hold secrets: the wire codec's integers and
// vectors, written into a buffer that wipes every copy it leaves behind as it grows, so it can be
// read back with WireReader.

#include <cstdint>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::mls {

class StateWriter {
 public:
  void u8(std::uint8_t value) {
    crypto::reserve_secret(out_, out_.size() + 1);
    out_.push_back(value);
  }
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  // opaque data<V>, behind the wire codec's variable-length header.
  void vector(crypto::BytesView bytes);
  template <class WriteItems>
  void vector_of(WriteItems&& write_items) {
    StateWriter items;
    write_items(items);
    vector(items.out_);
  }
  // Room for this many more bytes, for a writer about to take a large value.
  void reserve_more(std::size_t bytes) { crypto::reserve_secret(out_, out_.size() + bytes); }
  const crypto::SecretBytes& bytes() const { return out_; }
  crypto::SecretBytes take() { return std::move(out_); }

 private:
  crypto::SecretBytes out_;
};

}  // namespace zelto::mls
