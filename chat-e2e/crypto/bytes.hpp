#pragma once
// Byte strings of the end-to-end layer: owned values, read-only views of them, key material that
// is wiped when released, and the few helpers every layer above needs to put them together.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/wiping_allocator.hpp"

namespace zelto::crypto {

using Bytes = std::vector<std::uint8_t>;
using BytesView = std::span<const std::uint8_t>;
// Key material: the floor's wiping vector, so a secret leaves no copy behind when the buffer
// grows, is moved from or goes out of scope; it copies as the values that carry it do.
using SecretBytes = base::WipingVector<std::uint8_t>;

inline SecretBytes to_secret(BytesView bytes) { return SecretBytes(bytes.begin(), bytes.end()); }

// The bytes of an ASCII label ("HPKE-v1", "MLS 1.0 …"), without a terminating zero.
inline BytesView label_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The views one after the other, in a new buffer of the requested type.
template <class Buffer = Bytes>
Buffer concat(std::initializer_list<BytesView> parts) {
  Buffer out;
  std::size_t size = 0;
  for (BytesView part : parts) size += part.size();
  out.reserve(size);
  for (BytesView part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace zelto::crypto
