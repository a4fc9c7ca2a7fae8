/*
 * Maps typing actions to and from their names, for JSON and plain text alike, with unknown names
 * falling back to other.
 */
#include "core/records/typing_action.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

// `other` has no entry, so the reader and the name lookup each supply it as their fallback.
constexpr std::array<json::EnumText<TypingAction>, 4> action_texts{{
    {"typing", TypingAction::typing},
    {"recording_voice", TypingAction::recording_voice},
    {"uploading", TypingAction::uploading},
    {"cancel", TypingAction::cancel},
}};

}  // namespace

json::Status read_json(json::Reader& reader, TypingAction& action) {
  return json::read_variant(reader, action, action_texts, TypingAction::other);
}

TypingAction typing_action_from_name(std::string_view name) {
  for (const auto& entry : action_texts) {
    if (entry.text == name) return entry.value;
  }
  return TypingAction::other;
}

std::string_view typing_action_name(TypingAction action) {
  // Handled before the lookup because the table has no text for it.
  if (action == TypingAction::other) return "other";
  return json::enum_text(action_texts, action);
}

void write_json(json::Writer& writer, TypingAction action) {
  writer.value(typing_action_name(action));
}

}  // namespace zelto::core
