#pragma once
// The body of the requests that name messages by id, {"ids": [...]}, and the batches of at most
// 100 ids they are sent in, in the given order.

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"

namespace zelto::chat {

using core::Uuid;

inline constexpr std::size_t message_batch_ids = 100;

std::string message_ids_body(const std::vector<Uuid>& ids);

// Consecutive batches of `message_batch_ids`, the last one with the rest; none for no ids.
std::vector<std::vector<Uuid>> message_id_batches(const std::vector<Uuid>& ids);

}  // namespace zelto::chat
