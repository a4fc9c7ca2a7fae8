#pragma once
// Strict JSON reading. A Document is parsed once into a flat list of tokens (no tree, no recursion,
// so any depth of nesting is safe); a Reader pulls typed values from it in order and fails on
// anything that does not fit: wrong JSON type, an integer outside the target's range, a fraction
// or exponent where an integer is due.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/secret.hpp"
#include "core/base/boxed.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_integer.hpp"

namespace zelto::core::json {

// What failed, in plain words, prefixed with the key path where one is known
// ("messages[3].kind: unknown value \"x\"").
struct ReadError {
  std::string message;
};

using Status = Result<void, ReadError>;

// The JSON type of a value; `number` is any number that is not an integer of 64 bits or fewer
// (a fraction, an exponent, or too large); `none` means there is no value at the position.
enum class Kind : std::uint8_t { null, boolean, integer, number, string, array, object, none };

class Document {
 public:
  // RFC 8259 JSON text: one value with nothing but space, tab, LF or CR around it. Strings must be
  // valid UTF-8 with valid escapes (no lone surrogates). Also refused: a byte order mark, a raw
  // NUL byte anywhere, and a number beyond the range of a double (such as 1e400) anywhere.
  static Result<Document, ReadError> parse(std::string_view text);

 private:
  friend class Reader;
  friend class TokenSink;

  enum class Tag : std::uint8_t {
    null,
    boolean,
    negative,
    non_negative,
    number,
    string,
    key,
    begin_object,
    end_object,
    begin_array,
    end_array,
  };
  struct Token {
    Tag tag;
    bool flag;           // boolean: its value; number: written like an integer (too large)
    std::uint32_t size;  // string, key: byte length
    // Integers: their bits; string, key: offset in strings_; begins: the index past their end.
    std::uint64_t value;
  };

  Document() = default;
  static Kind kind_of(Tag tag);

  std::vector<Token> tokens_;
  base::SecretBytes strings_;  // decoded strings and keys, wiped: they may hold access tokens
};

class Reader {
 public:
  // The document must outlive the reader, and every view the reader hands out.
  explicit Reader(const Document& document) : document_(&document) {}
  explicit Reader(const Document&&) = delete;

  Kind peek() const;
  bool is_null() const { return peek() == Kind::null; }
  // Steps over the next value whatever it holds, in constant time.
  Status skip();

  Status read(bool& out);
  Status read(std::string& out);
  // A view into the document.
  Status read(std::string_view& out);
  template <Integer T>
  Status read(T& out);

  // Calls on_key(std::string_view key) -> Status for each key of an object; on_key must read
  // exactly one value (read or skip it). Keys are given as they occur, duplicates included.
  template <class F>
  Status object(F&& on_key);
  // Calls on_item() -> Status for each item of an array; each call reads exactly one value.
  template <class F>
  Status array(F&& on_item);
  // How many items the array at the position holds, counted without reading them (in time linear
  // in the items, not in what they hold); 0 for any other value.
  std::size_t array_size() const;

  // Fails unless every value has been read.
  Status done() const;

  // An error prefixed with the current key path; custom readers make their errors with it. The
  // second form adds the value, quoted and shortened.
  ReadError error(std::string_view what) const;
  ReadError error(std::string_view what, std::string_view value) const;

 private:
  struct Segment {
    std::string_view key;
    std::size_t index;
    bool is_key;
  };
  struct IntegerValue {
    bool negative;
    std::int64_t as_signed;
    std::uint64_t as_unsigned;
  };

  const Document::Token* current() const;
  std::size_t value_end() const;
  Status enter(Kind container);
  bool next_key(std::string_view& key);
  bool next_item();
  Result<IntegerValue, ReadError> integer() const;
  ReadError integer_misfit(bool negative, bool target_signed, std::size_t bits) const;
  ReadError value_not_read_once() const;

  const Document* document_;
  std::size_t position_ = 0;
  std::vector<Segment> path_;
};

template <Integer T>
Status Reader::read(T& out) {
  auto value = integer();
  if (!value) return fail(std::move(value).error());
  bool fits =
      value->negative ? std::in_range<T>(value->as_signed) : std::in_range<T>(value->as_unsigned);
  if (!fits) return fail(integer_misfit(value->negative, std::is_signed_v<T>, sizeof(T) * 8));
  out = value->negative ? static_cast<T>(value->as_signed) : static_cast<T>(value->as_unsigned);
  ++position_;
  return {};
}

template <class F>
Status Reader::object(F&& on_key) {
  if (Status entered = enter(Kind::object); !entered) return entered;
  std::string_view key;
  while (next_key(key)) {
    std::size_t end = value_end();
    path_.push_back({key, 0, true});
    Status status = on_key(key);
    if (status && position_ != end) status = fail(value_not_read_once());
    path_.pop_back();
    if (!status) return status;
  }
  return {};
}

template <class F>
Status Reader::array(F&& on_item) {
  if (Status entered = enter(Kind::array); !entered) return entered;
  for (std::size_t index = 0; next_item(); ++index) {
    std::size_t end = value_end();
    path_.push_back({{}, index, false});
    Status status = on_item();
    if (status && position_ != end) status = fail(value_not_read_once());
    path_.pop_back();
    if (!status) return status;
  }
  return {};
}

// The customisation point `Status read_json(Reader&, T&)`, found by ADL.
inline Status read_json(Reader& r, bool& out) { return r.read(out); }
inline Status read_json(Reader& r, std::string& out) { return r.read(out); }
template <Integer T>
Status read_json(Reader& r, T& out) {
  return r.read(out);
}
Status read_json(Reader& r, Uuid& out);
Status read_json(Reader& r, base::SecretString& out);

// A std::optional or a Boxed: the two forms of a value that may be absent.
template <class T>
concept MaybeValue = std::is_same_v<T, std::optional<typename T::value_type>> ||
    std::is_same_v<T, Boxed<typename T::value_type>>;

// Null reads as none.
template <MaybeValue Maybe>
Status read_json(Reader& r, Maybe& out) {
  if (r.is_null()) {
    out.reset();
    return r.skip();
  }
  typename Maybe::value_type value{};
  if (Status status = read_json(r, value); !status) return status;
  out = std::move(value);
  return {};
}

// At most this much is reserved ahead of a list's items: an array of empty objects, a few bytes
// each, would otherwise reserve room for large records before its first item fails to read.
inline constexpr std::size_t max_reserved_bytes = std::size_t{32} << 20;

template <class T>
Status read_json(Reader& r, std::vector<T>& out) {
  out.clear();
  out.reserve(std::min(r.array_size(), max_reserved_bytes / sizeof(T)));
  return r.array([&]() -> Status {
    T item{};
    if (Status status = read_json(r, item); !status) return status;
    out.push_back(std::move(item));
    return {};
  });
}

// Parses text and reads one T from it; nothing may be left unread.
template <class T>
Result<T, ReadError> read_document(std::string_view text) {
  auto document = Document::parse(text);
  if (!document) return fail(std::move(document).error());
  Reader reader(*document);
  T value{};
  if (Status status = read_json(reader, value); !status) return fail(std::move(status).error());
  if (Status status = reader.done(); !status) return fail(std::move(status).error());
  return value;
}

}  // namespace zelto::core::json
