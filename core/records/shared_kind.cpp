/*
 * Maps shared kinds to their texts and back through one table, used by both JSON readers, the
 * lookup by name and the naming.
 */
#include "core/records/shared_kind.hpp"

#include <array>
#include <span>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Voice last: the search reads the first three.
constexpr std::array<json::EnumText<SharedKind>, 4> kind_texts{{
    {"media", SharedKind::media},
    {"files", SharedKind::files},
    {"links", SharedKind::links},
    {"voice", SharedKind::voice},
}};

}  // namespace

json::Status read_json(json::Reader& reader, SharedKind& kind) {
  return json::read_enum<SharedKind>(reader, kind, kind_texts);
}

// Takes the table without its last row, so "voice" is not among the texts here. A row added before
// voice would change what the search accepts.
json::Status search_kind_read(json::Reader& reader, SharedKind& kind) {
  return json::read_enum<SharedKind>(reader, kind, std::span(kind_texts).first<3>());
}

// The match is exact: "files" is found, "Files" gives none.
std::optional<SharedKind> shared_kind_from_name(std::string_view name) {
  for (const auto& entry : kind_texts) {
    if (entry.text == name) return entry.value;
  }
  return std::nullopt;
}

std::string_view shared_kind_name(SharedKind kind) { return json::enum_text(kind_texts, kind); }

}  // namespace zelto::core
