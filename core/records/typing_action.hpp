#pragma once
// What a member is doing in the composer, as typing events carry it and typing frames send it.

#include <cstdint>
#include <string_view>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// `other` stands for any action a newer server sends; the client never sends it.
enum class TypingAction : std::uint8_t { typing, recording_voice, uploading, cancel, other };

// A string, or an object whose one key names the action and holds null. Any string that is not
// one of the first four names (the empty string and other capitalisations too) reads as other;
// a value that is not a string fails.
json::Status read_json(json::Reader& reader, TypingAction& action);

// The action a name stands for, by the reader's rule (anything unknown is other).
TypingAction typing_action_from_name(std::string_view name);

// The action's name as sent in a typing frame; "other" for `other`.
std::string_view typing_action_name(TypingAction action);
void write_json(json::Writer& writer, TypingAction action);

}  // namespace zelto::core
