#pragma once
// The one way secrets leave memory: overwritten with zero bytes in a way the compiler may not drop
// as a dead store, before the memory is released or reused.

#include <cstddef>
#include <cstdint>

namespace zelto::base {

void wipe(void* data, std::size_t size) noexcept;

// Tests watch the wiping through this: the observer sees every buffer right after it was
// overwritten and before it is freed. Null (the default) turns it off.
using WipeObserver = void (*)(const std::uint8_t* data, std::size_t size);
void set_wipe_observer(WipeObserver observer);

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

}  // namespace zelto::base
