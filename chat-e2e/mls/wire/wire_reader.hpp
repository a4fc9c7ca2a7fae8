#pragma once
// The reading half of the TLS presentation language as RFC 9420 uses it, strict: a length header
// longer than it needs, a value cut short, bytes left over or a value no rule allows are errors.
//
// The first error sticks: every later read gives zeros or nothing, so a decoder reads its whole
// structure and asks once, at finish(), whether it all held.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

class WireReader {
 public:
  explicit WireReader(crypto::BytesView input) : rest_(input) {}
  // The reader only views its input: a temporary buffer would be gone before the first read.
  explicit WireReader(crypto::Bytes&&) = delete;

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::uint64_t u64();
  crypto::BytesView fixed(std::size_t size);
  // opaque data<V>: the bytes behind the header.
  crypto::BytesView vector();
  // The same bytes, copied out for a structure that keeps them.
  crypto::Bytes vector_copy() {
    const crypto::BytesView bytes = vector();
    return {bytes.begin(), bytes.end()};
  }
  // The variable-length header alone.
  std::size_t length_header();
  // A vector of values: read_item is called with a reader over the vector's bytes until they
  // are used up; its errors become this reader's.
  template <class ReadItem>
  void vector_of(ReadItem&& read_item) {
    WireReader items(vector());
    while (ok() && items.ok() && !items.at_end()) {
      const std::size_t before = items.rest_.size();
      read_item(items);
      // An item that reads nothing would repeat forever.
      if (items.ok() && items.rest_.size() == before)
        items.fail(ErrorCode::unknown_value, "empty item");
    }
    adopt(items);
  }
  // optional<T>'s presence byte: 0 or 1, anything else an error.
  bool present();
  // A 16-bit enum value, which must be one of `allowed`.
  std::uint16_t u16_of(std::initializer_list<std::uint16_t> allowed, const char* what) {
    return u16_of(std::span(allowed.begin(), allowed.size()), what);
  }
  std::uint8_t u8_of(std::initializer_list<std::uint8_t> allowed, const char* what) {
    return u8_of(std::span(allowed.begin(), allowed.size()), what);
  }
  std::uint16_t u16_of(std::span<const std::uint16_t> allowed, const char* what);
  std::uint8_t u8_of(std::span<const std::uint8_t> allowed, const char* what);

  bool ok() const { return !error_.has_value(); }
  bool at_end() const { return rest_.empty(); }
  void fail(ErrorCode code, std::string text);
  // Success only when no read failed and nothing is left.
  Status finish() const;

 private:
  bool take(std::size_t size, crypto::BytesView& out);
  void adopt(const WireReader& inner);
  void refuse_unless(bool allowed, unsigned value, const char* what);

  crypto::BytesView rest_;
  std::optional<Error> error_;
};

}  // namespace zelto::mls
