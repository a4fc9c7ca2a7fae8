#pragma once
// The kinds of items a chat's shared-items list and the message search sort attachments into.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/json/json_reader.hpp"

namespace zelto::core {

enum class SharedKind : std::uint8_t { media, files, voice, links };

// Exact strings only: another word or another case fails.
json::Status read_json(json::Reader& reader, SharedKind& kind);
// The same, but the search knows no voice kind: "voice" fails too.
json::Status search_kind_read(json::Reader& reader, SharedKind& kind);

std::optional<SharedKind> shared_kind_from_name(std::string_view name);
std::string_view shared_kind_name(SharedKind kind);

}  // namespace zelto::core
