#include "chat-e2e/mls/wire/state_writer.hpp"

#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

void StateWriter::u16(std::uint16_t value) {
  u8(static_cast<std::uint8_t>(value >> 8));
  u8(static_cast<std::uint8_t>(value));
}

void StateWriter::u32(std::uint32_t value) {
  u16(static_cast<std::uint16_t>(value >> 16));
  u16(static_cast<std::uint16_t>(value));
}

void StateWriter::u64(std::uint64_t value) {
  u32(static_cast<std::uint32_t>(value >> 32));
  u32(static_cast<std::uint32_t>(value));
}

void StateWriter::vector(crypto::BytesView bytes) {
  // The header is the wire codec's, so its writer makes it; a stored value never nears its limit.
  WireWriter header;
  header.length_header(bytes.size());
  crypto::append_secret(out_, header.bytes());
  crypto::append_secret(out_, bytes);
}

}  // namespace zelto::mls
