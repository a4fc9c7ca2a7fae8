/*
 * Converts typing actions to and from their JSON strings through one table, so reading and writing
 * use the same texts.
 */
#include "core/chat/client/typing_action.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace {

// A new action needs a row here and a larger array size.
constexpr std::array<core::json::EnumText<TypingAction>, 5> action_texts{{
    {"typing", TypingAction::typing},
    {"recording_voice", TypingAction::recording_voice},
    {"uploading", TypingAction::uploading},
    {"cancel", TypingAction::cancel},
    {"other", TypingAction::other},
}};

}  // namespace

core::json::Status typing_action_read(core::json::Reader& reader, TypingAction& action) {
  // The last argument is what a string without a row reads as.
  return core::json::read_enum<TypingAction>(reader, action, action_texts, TypingAction::other);
}

void write_json(core::json::Writer& writer, TypingAction action) {
  writer.value(core::json::enum_text(action_texts, action));
}

}  // namespace zelto::chat
