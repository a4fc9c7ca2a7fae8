#pragma once
// Byte strings of the end-to-end layer: owned values, read-only views of them, key material that
// is wiped when released, and the few helpers every layer above needs to put them together.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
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

// Room for `bytes` in all, at least twice the room there was, moved in one copy: a vector of the
// wiping allocator grows and inserts a byte at a time, which shows on a group's state (150 KB in
// suite 16). The old buffer is wiped as it is released.
inline void reserve_secret(SecretBytes& out, std::size_t bytes) {
  if (bytes <= out.capacity()) return;
  SecretBytes bigger;
  bigger.reserve(std::max(bytes, 2 * out.capacity()));
  bigger.resize(out.size());
  if (!out.empty()) std::memcpy(bigger.data(), out.data(), out.size());
  out.swap(bigger);
}

// The bytes added at the end in one copy; they may be a view into `out` itself.
inline void append_secret(SecretBytes& out, BytesView bytes) {
  if (bytes.empty()) return;
  const std::size_t at = out.size();
  const std::less_equal<const std::uint8_t*> not_after;
  const bool inside = !out.empty() && not_after(out.data(), bytes.data()) &&
                      !not_after(out.data() + at, bytes.data());
  const std::size_t offset = inside ? static_cast<std::size_t>(bytes.data() - out.data()) : 0;
  reserve_secret(out, at + bytes.size());
  out.resize(at + bytes.size());
  std::memcpy(out.data() + at, inside ? out.data() + offset : bytes.data(), bytes.size());
}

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
