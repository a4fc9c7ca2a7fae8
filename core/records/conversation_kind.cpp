/*
 * Maps the kind of a chat to its JSON text and back through one table, with a fallback for unknown
 * texts when reading.
 */
#include "core/records/conversation_kind.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

// "other" needs its own row because the writer looks its text up here; the reader's fallback
// covers reading only.
constexpr std::array<json::EnumText<ConversationKind>, 5> kind_texts{{
    {"dm", ConversationKind::dm},
    {"group", ConversationKind::group},
    {"saved", ConversationKind::saved},
    {"channel", ConversationKind::channel},
    {"other", ConversationKind::other},
}};

}  // namespace

json::Status read_json(json::Reader& reader, ConversationKind& kind) {
  return json::read_variant(reader, kind, kind_texts, ConversationKind::other);
}

void write_json(json::Writer& writer, ConversationKind kind) {
  writer.value(json::enum_text(kind_texts, kind));
}

}  // namespace zelto::core
