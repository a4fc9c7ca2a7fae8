/*
 * Holds secrets in heap buffers that are overwritten before they are freed. WipedBuffer does the
 * wiping in reset(), which its destructor and move assignment both go through; the two secret
 * classes add only copying in and views out. An empty secret owns no allocation.
 */
#include "base/secret.hpp"

#include <cstring>
#include <utility>

#include "base/wipe.hpp"

namespace zelto::base {

namespace detail {

WipedBuffer::WipedBuffer(std::size_t size) {
  if (size == 0) return;
  data_ = std::make_unique<std::uint8_t[]>(size);
  size_ = size;
}

WipedBuffer::WipedBuffer(WipedBuffer&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

WipedBuffer& WipedBuffer::operator=(WipedBuffer&& other) noexcept {
  if (this != &other) {
    // Must come before the assignment below, which would free the old bytes unwiped.
    reset();
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

WipedBuffer::~WipedBuffer() { reset(); }

void WipedBuffer::reset() noexcept {
  if (!data_) return;
  wipe(data_.get(), size_);
  data_.reset();
  size_ = 0;
}

}  // namespace detail

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) : buffer_(bytes.size()) {
  // An empty buffer's data() is null, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(buffer_.data(), bytes.data(), bytes.size());
}

SecretBytes::SecretBytes(std::size_t size) : buffer_(size) {}

SecretString::SecretString(std::string_view text) {
  if (text.empty()) return;
  // The extra byte is already zero and serves as the NUL: "abc" takes 4 bytes, and view() reports
  // 3.
  buffer_ = detail::WipedBuffer(text.size() + 1);
  std::memcpy(buffer_.data(), text.data(), text.size());
}

std::string_view SecretString::view() const {
  if (buffer_.size() == 0) return {};
  return {reinterpret_cast<const char*>(buffer_.data()), buffer_.size() - 1};
}

const char* SecretString::data() const {
  // C callers get a valid empty string here, not a null pointer.
  if (buffer_.size() == 0) return "";
  return reinterpret_cast<const char*>(buffer_.data());
}

}  // namespace zelto::base
