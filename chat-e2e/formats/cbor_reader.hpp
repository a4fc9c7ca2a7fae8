#pragma once
// A tolerant CBOR reader: it accepts longer heads than needed and containers and strings of
// indefinite length, and skips what its caller does not know; the formats then prove the
// canonical form by writing what they read once more. The first fault sticks: every later read
// gives an empty value, and `error` describes the fault.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::chat_e2e {

enum class CborType { unsigned_int, negative_int, bytes, text, array, map, boolean, null, other };

class CborReader {
 public:
  // Maps and arrays open at once, the outermost counting as one.
  static constexpr int max_depth = 256;

  explicit CborReader(crypto::BytesView input) : input_(input) {}

  // A map or array being read: `next` says whether another entry follows, and leaves the
  // container after its last.
  struct Container {
    std::optional<std::uint64_t> remaining;  // none for indefinite length
    bool ended = false;
  };

  // The type of the next item, without reading it; `other` at the end of the input too.
  CborType peek();
  std::uint64_t read_unsigned();
  // Major type 0 or 1, when the value fits 64 signed bits.
  std::int64_t read_integer();
  crypto::SecretBytes read_bytes();
  std::string read_text();
  bool read_bool();
  // Reads a null when one is next.
  bool skip_null();
  Container enter_array();
  Container enter_map();
  bool next(Container& container);
  // One whole item of any kind, nested ones included.
  void skip();

  bool failed() const { return error_.has_value(); }
  const std::string& error() const { return *error_; }
  void fail(std::string description);
  std::size_t offset() const { return offset_; }
  bool at_end() const { return offset_ == input_.size(); }

 private:
  struct Head {
    std::uint8_t major = 0;
    std::uint8_t info = 0;
    std::uint64_t value = 0;
    bool indefinite = false;
  };
  std::optional<Head> read_head();
  std::optional<Head> expect(std::uint8_t major, const char* what);
  crypto::SecretBytes read_string(std::uint8_t major, const char* what);
  Container enter(std::uint8_t major, const char* what);

  crypto::BytesView input_;
  std::size_t offset_ = 0;
  int depth_ = 0;
  std::optional<std::string> error_;
};

}  // namespace zelto::chat_e2e
