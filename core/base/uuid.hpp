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

  // Accepts exactly these forms, hexadecimal digits in either case, nothing around them:
  //   0123abcd-0123-4567-89ab-0123456789ab      hyphenated 8-4-4-4-12
  //   0123abcd0123456789ab0123456789ab          32 digits
  //   {0123abcd-0123-4567-89ab-0123456789ab}    hyphenated in braces
  //   urn:uuid:0123abcd-0123-4567-89ab-0123456789ab   ("urn:uuid:" in any ASCII case)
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
