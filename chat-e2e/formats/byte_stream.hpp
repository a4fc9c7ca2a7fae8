#pragma once
// Where the encrypted file format reads and writes: a file, a socket or memory behind two small
// interfaces, so the format itself does no I/O of its own.

#include <cstddef>
#include <span>
#include <string_view>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Some bytes, 0 only at the end of the input.
  virtual E2eResult<std::size_t> read(std::span<std::uint8_t> out) = 0;
  // The next bytes of the input where the reader already holds them in memory, for a caller that
  // can use them without a copy; empty for a reader that does not (a file). They stay in place,
  // unchanged, as long as the reader lives, after `skip` too.
  virtual crypto::BytesView held() const { return {}; }
  // Moves past the first `count` bytes of `held()`, as a read of them would.
  virtual void skip(std::size_t count) { static_cast<void>(count); }
};

class ByteWriter {
 public:
  virtual ~ByteWriter() = default;
  virtual E2eStatus write(crypto::BytesView bytes) = 0;
  virtual E2eStatus flush() = 0;
};

// Bytes held in memory, read from the start.
class MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(crypto::BytesView bytes) : left_(bytes) {}
  E2eResult<std::size_t> read(std::span<std::uint8_t> out) override;
  crypto::BytesView held() const override { return left_; }
  void skip(std::size_t count) override { left_ = left_.subspan(count); }

 private:
  crypto::BytesView left_;
};

// Appends to a buffer of the caller's; flushing does nothing.
class MemoryWriter final : public ByteWriter {
 public:
  explicit MemoryWriter(crypto::Bytes& out) : out_(out) {}
  E2eStatus write(crypto::BytesView bytes) override;
  E2eStatus flush() override { return {}; }

 private:
  crypto::Bytes& out_;
};

// The storage failure "file: " and the I/O error's text.
E2eError file_error_from_io(std::string_view text);

}  // namespace zelto::chat_e2e
