/*
 * Appends CBOR items to one buffer, each starting with a head that holds the major type and a
 * value or length. Containers write only their count, so the caller must follow with exactly that
 * many items or pairs.
 */
#include "chat-e2e/formats/cbor_writer.hpp"

namespace zelto::chat_e2e {

void CborWriter::head(std::uint8_t major, std::uint64_t value) {
  const auto initial = static_cast<std::uint8_t>(major << 5);
  if (value < 24) {
    out_.push_back(static_cast<std::uint8_t>(initial | value));
    return;
  }
  // 500 needs width 2, so major 0 gives 0x19 0x01 0xf4.
  int width = value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffffff ? 4 : 8;
  const std::uint8_t info = width == 1 ? 24 : width == 2 ? 25 : width == 4 ? 26 : 27;
  out_.push_back(static_cast<std::uint8_t>(initial | info));
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    out_.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void CborWriter::integer(std::int64_t value) {
  if (value >= 0) {
    head(0, static_cast<std::uint64_t>(value));
  } else {
    // -1 - n without overflowing at the lowest value.
    head(1, ~static_cast<std::uint64_t>(value));
  }
}

void CborWriter::bytes(crypto::BytesView value) {
  head(2, value.size());
  crypto::append_secret(out_, value);
}

void CborWriter::text(std::string_view value) {
  head(3, value.size());
  crypto::append_secret(out_, crypto::label_bytes(value));
}

}  // namespace zelto::chat_e2e
