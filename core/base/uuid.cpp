/*
 * Wraps 16 raw bytes as an identifier, leaving the text forms to the base library; parsed and
 * random ids are both built through from_bytes.
 */
#include "core/base/uuid.hpp"

#include "base/uuid_text.hpp"

namespace zelto::core {

std::optional<Uuid> Uuid::parse(std::string_view text) {
  std::optional<base::UuidBytes> bytes = base::uuid_parse(text);
  if (!bytes) return std::nullopt;
  return from_bytes(*bytes);
}

Uuid Uuid::from_bytes(const Bytes& bytes) {
  Uuid id;
  id.bytes_ = bytes;
  return id;
}

Uuid Uuid::v4_from_random(Bytes random) {
  // Only the high four bits change: 0xff becomes 0x4f.
  random[6] = static_cast<std::uint8_t>((random[6] & 0x0f) | 0x40);
  // Only the top two bits change: 0xff becomes 0xbf.
  random[8] = static_cast<std::uint8_t>((random[8] & 0x3f) | 0x80);
  return from_bytes(random);
}

std::string Uuid::to_string() const { return base::uuid_text(bytes_); }

}  // namespace zelto::core

std::size_t std::hash<zelto::core::Uuid>::operator()(const zelto::core::Uuid& id) const noexcept {
  // FNV-1a over the 16 bytes.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : id.bytes()) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return static_cast<std::size_t>(h);
}
