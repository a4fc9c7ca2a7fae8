#include "core/chat/client/uuid_map.hpp"

#include <cstdint>
#include <cstring>

namespace zelto::chat {

std::size_t UuidHash::operator()(const Uuid& id) const noexcept {
  // Random (version 4) ids: any eight of their bytes hash well.
  std::uint64_t value = 0;
  std::memcpy(&value, id.bytes().data() + 8, sizeof value);
  return static_cast<std::size_t>(value ^ (value >> 29));
}

}  // namespace zelto::chat
