#pragma once
// Hashed maps and sets keyed by id, as the chat state keeps most of what it knows.

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "core/base/uuid.hpp"

namespace zelto::chat {

using core::Uuid;

struct UuidHash {
  std::size_t operator()(const Uuid& id) const noexcept;
};

template <class V>
using UuidMap = std::unordered_map<Uuid, V, UuidHash>;
using UuidSet = std::unordered_set<Uuid, UuidHash>;

}  // namespace zelto::chat
