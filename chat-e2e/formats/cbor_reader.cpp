/*
 * Decodes CBOR from a byte view by moving one offset forward. Typed reads take an item head, check
 * its major type and then consume any payload, while peek looks at the initial byte alone. A
 * container is entered and then walked by calling next before each entry, until it returns false.
 * The first error stays recorded and stops later reads, so a caller can read a whole structure and
 * check for failure once at the end.
 */
#include "chat-e2e/formats/cbor_reader.hpp"

#include <limits>
#include <utility>

#include "base/utf8_valid.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::uint8_t break_byte = 0xff;
constexpr std::uint64_t max_signed = std::numeric_limits<std::int64_t>::max();

}  // namespace

void CborReader::fail(std::string description) {
  if (!error_) error_ = std::move(description);
}

std::optional<CborReader::Head> CborReader::read_head() {
  if (failed()) return std::nullopt;
  if (at_end()) {
    fail("end of input");
    return std::nullopt;
  }
  const std::uint8_t initial = input_[offset_++];
  // The top three bits are the major type and the low five the info: 0x19 gives major 0, info 25.
  Head head{static_cast<std::uint8_t>(initial >> 5), static_cast<std::uint8_t>(initial & 0x1f)};
  if (head.info < 24) {
    head.value = head.info;
  } else if (head.info <= 27) {
    // Info 24 to 27 announces 1, 2, 4 or 8 big-endian bytes: 0x19 0x01 0xf4 has width 2 and reads
    // as 500.
    const std::size_t width = std::size_t{1} << (head.info - 24);
    if (input_.size() - offset_ < width) {
      fail("end of input");
      return std::nullopt;
    }
    for (std::size_t i = 0; i < width; ++i) head.value = (head.value << 8) | input_[offset_++];
  } else if (head.info == 31 && head.major >= 2 && head.major != 6) {
    // For strings, arrays and maps this means indefinite length; for major type 7 it is the break
    // itself.
    head.indefinite = true;
  } else {
    fail("malformed item head");
    return std::nullopt;
  }
  return head;
}

std::optional<CborReader::Head> CborReader::expect(std::uint8_t major, const char* what) {
  auto head = read_head();
  if (head && head->major != major) {
    fail(std::string("expected ") + what);
    return std::nullopt;
  }
  return head;
}

CborType CborReader::peek() {
  if (failed() || at_end()) return CborType::other;
  const std::uint8_t initial = input_[offset_];
  switch (initial >> 5) {
    case 0:
      return CborType::unsigned_int;
    case 1:
      return CborType::negative_int;
    case 2:
      return CborType::bytes;
    case 3:
      return CborType::text;
    case 4:
      return CborType::array;
    case 5:
      return CborType::map;
    case 7:
      if (initial == 0xf4 || initial == 0xf5) return CborType::boolean;
      if (initial == 0xf6) return CborType::null;
      return CborType::other;
    default:
      return CborType::other;
  }
}

std::uint64_t CborReader::read_unsigned() {
  auto head = expect(0, "an unsigned integer");
  return head ? head->value : 0;
}

std::int64_t CborReader::read_integer() {
  auto head = read_head();
  if (!head) return 0;
  if (head->major > 1) {
    fail("expected an integer");
    return 0;
  }
  // One bound serves both signs: at the largest n allowed, -1 - n is exactly the lowest int64, so
  // neither branch below overflows.
  if (head->value > max_signed) {
    fail("integer out of range");
    return 0;
  }
  const auto magnitude = static_cast<std::int64_t>(head->value);
  // Major 1 stores n for the number -1 - n: 0x38 0x63 carries 99 and reads as -100.
  return head->major == 0 ? magnitude : -1 - magnitude;
}

// A fault part way through an indefinite string returns the chunks read so far, not an empty
// value, so check failed() before using the result.
crypto::SecretBytes CborReader::read_string(std::uint8_t major, const char* what) {
  auto head = expect(major, what);
  crypto::SecretBytes out;
  if (!head) return out;
  auto take = [&](std::uint64_t size) {
    // Compares with the bytes left instead of adding to the offset, since a claimed size near 2^64
    // would wrap the sum.
    if (size > input_.size() - offset_) {
      fail("end of input");
      return;
    }
    out.insert(out.end(), input_.begin() + static_cast<std::ptrdiff_t>(offset_),
               input_.begin() + static_cast<std::ptrdiff_t>(offset_ + size));
    offset_ += size;
  };
  if (!head->indefinite) {
    take(head->value);
    return out;
  }
  // Chunks of the same type, each of definite length, until the break.
  for (;;) {
    if (at_end()) {
      fail("end of input");
      return out;
    }
    if (input_[offset_] == break_byte) {
      ++offset_;
      return out;
    }
    auto chunk = expect(major, what);
    if (!chunk) return out;
    if (chunk->indefinite) {
      fail("nested indefinite string");
      return out;
    }
    take(chunk->value);
    if (failed()) return out;
  }
}

crypto::SecretBytes CborReader::read_bytes() { return read_string(2, "a byte string"); }

std::string CborReader::read_text() {
  crypto::SecretBytes raw = read_string(3, "a text string");
  std::string text(raw.begin(), raw.end());
  if (!failed() && !base::is_valid_utf8(text)) fail("text is not UTF-8");
  return failed() ? std::string() : text;
}

bool CborReader::read_bool() {
  auto head = expect(7, "a boolean");
  if (!head) return false;
  if (head->info != 20 && head->info != 21) {
    fail("expected a boolean");
    return false;
  }
  return head->info == 21;
}

bool CborReader::skip_null() {
  // After a fault or at the end peek gives `other`, so the step below stays inside the input.
  if (peek() != CborType::null) return false;
  ++offset_;
  return true;
}

CborReader::Container CborReader::enter(std::uint8_t major, const char* what) {
  auto head = expect(major, what);
  // An already ended container makes the caller's loop over next stop before its first entry.
  if (!head) return Container{0, true};
  if (++depth_ > max_depth) {
    fail("nesting too deep");
    return Container{0, true};
  }
  return head->indefinite ? Container{} : Container{head->value};
}

CborReader::Container CborReader::enter_array() { return enter(4, "an array"); }
CborReader::Container CborReader::enter_map() { return enter(5, "a map"); }

// An entry of a map is a pair, so the caller reads a key and a value after each true. Keep calling
// until false: that last call is what consumes the break and lowers depth_, and a container left
// early would go on counting towards max_depth.
bool CborReader::next(Container& container) {
  if (container.ended) return false;
  if (failed()) {
    container.ended = true;
    return false;
  }
  auto leave = [&] {
    container.ended = true;
    --depth_;
    return false;
  };
  if (container.remaining) {
    if (*container.remaining == 0) return leave();
    --*container.remaining;
    return true;
  }
  if (at_end()) {
    fail("end of input");
    container.ended = true;
    return false;
  }
  if (input_[offset_] == break_byte) {
    ++offset_;
    return leave();
  }
  return true;
}

void CborReader::skip() {
  switch (peek()) {
    case CborType::bytes:
      (void)read_bytes();
      return;
    // Skipped text is not checked for UTF-8, unlike text read with read_text.
    case CborType::text:
      (void)read_string(3, "a text string");
      return;
    case CborType::array: {
      Container array = enter_array();
      while (next(array)) skip();
      return;
    }
    case CborType::map: {
      Container map = enter_map();
      while (next(map)) {
        skip();
        // A break standing where the value should be is refused by this call, so an indefinite map
        // cannot end after a lone key.
        skip();
      }
      return;
    }
    default:
      break;
  }
  auto head = read_head();
  if (!head) return;
  if (head->indefinite) {
    fail("unexpected break");  // the only indefinite head left is major type 7's break
  } else if (head->major == 6) {
    // A tag's item; tags count towards the nesting, so no input can recurse without bound.
    if (++depth_ > max_depth) {
      fail("nesting too deep");
      return;
    }
    skip();
    --depth_;
  }
}

}  // namespace zelto::chat_e2e
