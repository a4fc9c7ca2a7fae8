/*
 * Decodes big-endian integers and length-prefixed byte strings from a view that shrinks from the
 * front. Reads come down to take(), which hands out a prefix of what is left and moves past it:
 * wider integers are joined from narrower reads, and a vector is a length header followed by a
 * fixed read. The views handed out point into the caller's buffer, so they last only as long as it
 * does.
 */
#include "chat-e2e/mls/wire/wire_reader.hpp"

#include <algorithm>

namespace zelto::mls {

// On failure `out` is left alone, so callers that pass a default view get an empty one.
bool WireReader::take(std::size_t size, crypto::BytesView& out) {
  if (!ok()) return false;
  if (rest_.size() < size) {
    fail(ErrorCode::truncated, "the input ends inside a value");
    return false;
  }
  out = rest_.first(size);
  rest_ = rest_.subspan(size);
  return true;
}

void WireReader::fail(ErrorCode code, std::string text) {
  if (ok()) error_ = Error{code, std::move(text)};
  // Emptying the input makes at_end() true, which ends loops that read until nothing is left.
  rest_ = {};
}

void WireReader::adopt(const WireReader& inner) {
  if (!inner.ok()) fail(inner.error_->code, inner.error_->text);
}

std::uint8_t WireReader::u8() {
  crypto::BytesView bytes;
  return take(1, bytes) ? bytes[0] : 0;
}

std::uint16_t WireReader::u16() {
  crypto::BytesView bytes;
  return take(2, bytes) ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]) : 0;
}

std::uint32_t WireReader::u32() {
  // The high half is read in a statement of its own, because C++ does not fix the order in which
  // the operands of | are evaluated.
  const std::uint32_t high = u16();
  return high << 16 | u16();
}

std::uint64_t WireReader::u64() {
  const std::uint64_t high = u32();
  return high << 32 | u32();
}

crypto::BytesView WireReader::fixed(std::size_t size) {
  crypto::BytesView bytes;
  take(size, bytes);
  return bytes;
}

std::size_t WireReader::length_header() {
  const std::uint8_t first = u8();
  std::uint32_t length = first & 0x3f;
  switch (first >> 6) {
    case 0:
      return length;
    case 1:
      length = length << 8 | u8();
      // The bytes 40 25 give 37, which fits the one-byte form and is refused; 40 40 gives 64, the
      // smallest length accepted here.
      if (ok() && length < (1u << 6)) {
        fail(ErrorCode::non_minimal_length, "a vector length is not in its shortest form");
      }
      return ok() ? length : 0;
    case 2:
      length = length << 24 | u8() << 16;
      length |= u16();
      // The smallest length accepted here is 16384, from the bytes 80 00 40 00.
      if (ok() && length < (1u << 14)) {
        fail(ErrorCode::non_minimal_length, "a vector length is not in its shortest form");
      }
      return ok() ? length : 0;
    default:
      fail(ErrorCode::unknown_value, "a vector length header starts with the reserved bits 11");
      return 0;
  }
}

crypto::BytesView WireReader::vector() {
  const std::size_t length = length_header();
  return fixed(length);
}

bool WireReader::present() {
  const std::uint8_t flag = u8();
  if (flag > 1) fail(ErrorCode::unknown_value, "an optional value's presence byte is not 0 or 1");
  return ok() && flag == 1;
}

namespace {

template <class T>
bool is_one_of(T value, std::span<const T> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

void WireReader::refuse_unless(bool allowed, unsigned value, const char* what) {
  // A failed read gives 0, which need not be in the list; testing ok() first avoids building a
  // message that fail() would drop.
  if (ok() && !allowed) {
    fail(ErrorCode::unknown_value, std::string("unknown ") + what + " " + std::to_string(value));
  }
}

std::uint16_t WireReader::u16_of(std::span<const std::uint16_t> allowed, const char* what) {
  const std::uint16_t value = u16();
  refuse_unless(is_one_of(value, allowed), value, what);
  // The 0 given on failure may also be an allowed value, so only ok() or finish() tells the two
  // apart.
  return ok() ? value : 0;
}

std::uint8_t WireReader::u8_of(std::span<const std::uint8_t> allowed, const char* what) {
  const std::uint8_t value = u8();
  refuse_unless(is_one_of(value, allowed), value, what);
  return ok() ? value : 0;
}

// The error is tested before the leftover bytes because fail() empties the input: at_end() alone
// would take a failed decode for a complete one.
Status WireReader::finish() const {
  // The member fail() records a failure; the floor's answers one.
  if (!ok()) return base::fail(*error_);
  if (!at_end())
    return base::fail(Error{ErrorCode::leftover_bytes, "bytes are left after the last value"});
  return {};
}

}  // namespace zelto::mls
