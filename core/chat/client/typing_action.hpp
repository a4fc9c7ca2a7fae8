#pragma once
// What a member is doing in the composer, as the page sends it and the typing event carries it.

#include <cstdint>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::chat {

enum class TypingAction : std::uint8_t { typing, recording_voice, uploading, cancel, other };

// Any string that is not one of the first four (the empty string too) reads as other, so a newer
// page's action still shows as typing; a value that is not a string fails.
core::json::Status typing_action_read(core::json::Reader& reader, TypingAction& action);
inline core::json::Status read_json(core::json::Reader& reader, TypingAction& action) {
  return typing_action_read(reader, action);
}
void write_json(core::json::Writer& writer, TypingAction action);

}  // namespace zelto::chat
