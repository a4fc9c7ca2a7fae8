#pragma once
// Buffers for key material: every allocation is overwritten with zeros before it is released, so
// a secret leaves no copy behind when the buffer grows, is moved from or goes out of scope.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::crypto {

// Overwrites the memory in a way the compiler may not drop as a dead store.
void wipe(void* data, std::size_t size) noexcept;

template <class T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
  void deallocate(T* data, std::size_t count) noexcept {
    wipe(data, count * sizeof(T));
    std::allocator<T>{}.deallocate(data, count);
  }

  template <class U>
  bool operator==(const WipingAllocator<U>&) const noexcept {
    return true;
  }
};

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

inline SecretBytes to_secret(BytesView bytes) { return SecretBytes(bytes.begin(), bytes.end()); }

// Wipes a fixed-size local buffer of secrets when it goes out of scope.
template <class Array>
class WipeOnExit {
 public:
  explicit WipeOnExit(Array& buffer) : buffer_(buffer) {}
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;
  ~WipeOnExit() { wipe(buffer_.data(), sizeof(buffer_[0]) * buffer_.size()); }

 private:
  Array& buffer_;
};

}  // namespace zelto::crypto
