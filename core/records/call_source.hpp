#pragma once
// What a member of a group call sends, as the group-call events name it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/json/json_writer.hpp"

namespace zelto::core {

enum class CallSource : std::uint8_t { microphone, camera, screen_share };

// "microphone", "camera" and "screen_share" (exactly) in the order given, repeats kept; any
// other name is dropped.
std::vector<CallSource> call_sources_from_names(std::span<const std::string> names);
void write_json(json::Writer& writer, CallSource source);

}  // namespace zelto::core
