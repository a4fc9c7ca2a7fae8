#pragma once
// Owning buffers for key material, tokens and passwords. The memory is wiped (base/wipe.hpp)
// before it is released or replaced, on every path (destruction, assignment, clear, move).
// Copies are explicit (clone) and nothing prints the content.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/wipe.hpp"

namespace zelto::base {

namespace detail {

// A fixed-size heap buffer, zero-filled on creation and wiped before it is freed. Moving hands the
// allocation over, so no second copy of the bytes is ever made.
class WipedBuffer {
 public:
  WipedBuffer() = default;
  explicit WipedBuffer(std::size_t size);
  WipedBuffer(WipedBuffer&& other) noexcept;
  WipedBuffer& operator=(WipedBuffer&& other) noexcept;
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;
  ~WipedBuffer();

  std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  void reset() noexcept;

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

}  // namespace detail

class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::span<const std::uint8_t> bytes);
  // size zero bytes, to be filled through data().
  explicit SecretBytes(std::size_t size);

  SecretBytes(SecretBytes&&) noexcept = default;
  SecretBytes& operator=(SecretBytes&&) noexcept = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  SecretBytes clone() const { return SecretBytes(view()); }

  std::span<const std::uint8_t> view() const { return {buffer_.data(), buffer_.size()}; }
  std::uint8_t* data() { return buffer_.data(); }
  const std::uint8_t* data() const { return buffer_.data(); }
  std::size_t size() const { return buffer_.size(); }
  bool empty() const { return buffer_.size() == 0; }
  void clear() { buffer_.reset(); }

 private:
  detail::WipedBuffer buffer_;
};

class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text);

  SecretString(SecretString&&) noexcept = default;
  SecretString& operator=(SecretString&&) noexcept = default;
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;

  SecretString clone() const { return SecretString(view()); }

  std::string_view view() const;
  // Always NUL-terminated, for C interfaces.
  const char* data() const;
  std::size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }
  void clear() { buffer_.reset(); }

 private:
  detail::WipedBuffer buffer_;  // the text and its terminating NUL
};

}  // namespace zelto::base
