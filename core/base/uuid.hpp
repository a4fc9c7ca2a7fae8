#pragma once
// A 128-bit identifier, written as lower-case hyphenated text (36 characters).

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::core {

class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil UUID (all zero).
  constexpr Uuid() = default;

  // The forms of the floor's UUID text reader (base/uuid_text.hpp): hyphenated, 32 digits, in
  // braces or after "urn:uuid:", hexadecimal digits in either case.
  static std::optional<Uuid> parse(std::string_view text);

  static Uuid from_bytes(const Bytes& bytes);
  // A version 4 UUID from 16 random bytes; the version and variant bits are set here.
  static Uuid v4_from_random(Bytes random);

  const Bytes& bytes() const { return bytes_; }
  std::string to_string() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace zelto::core

template <>
struct std::hash<zelto::core::Uuid> {
  std::size_t operator()(const zelto::core::Uuid& id) const noexcept;
};
