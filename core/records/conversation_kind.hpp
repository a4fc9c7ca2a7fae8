#pragma once
// What sort of chat a record describes. Unlike the other value sets of the chat records it never
// fails on an unknown text: that reads as other and is written back as "other".

#include <cstdint>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

// Letter case counts: "Group" is other. The page treats other like a chat with several members.
enum class ConversationKind : std::uint8_t { dm, group, saved, channel, other };

// Fails only on a value that is neither a string nor an object with one key holding null.
json::Status read_json(json::Reader& reader, ConversationKind& kind);
void write_json(json::Writer& writer, ConversationKind kind);

}  // namespace zelto::core
