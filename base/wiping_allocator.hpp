#pragma once
// An allocator that wipes every allocation before it is released, so a vector of secrets leaves
// no copy behind when it grows, is moved from or goes out of scope. Unlike SecretBytes such a
// vector copies like any other: for key material that travels inside copied values.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/wipe.hpp"

namespace zelto::base {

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

template <class T>
using WipingVector = std::vector<T, WipingAllocator<T>>;

// Text that is wiped when its buffer is given up. A short text sits inside the string object
// itself, so it is wiped only as the memory that holds that object is.
using WipingString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

}  // namespace zelto::base
