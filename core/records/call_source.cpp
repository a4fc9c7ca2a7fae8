/*
 * Turns the names of call sources into enum values and values back into names through one shared
 * table, so both directions agree on the texts.
 */
#include "core/records/call_source.hpp"

#include <array>

#include "core/json/json_enum_text.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<CallSource>, 3> source_texts{{
    {"microphone", CallSource::microphone},
    {"camera", CallSource::camera},
    {"screen_share", CallSource::screen_share},
}};

}  // namespace

std::vector<CallSource> call_sources_from_names(std::span<const std::string> names) {
  std::vector<CallSource> sources;
  for (const std::string& name : names) {
    for (const auto& entry : source_texts) {
      if (entry.text == name) {
        sources.push_back(entry.value);
        // No text stands twice in the table, so the first match settles the name.
        break;
      }
    }
  }
  return sources;
}

void write_json(json::Writer& writer, CallSource source) {
  writer.value(json::enum_text(source_texts, source));
}

}  // namespace zelto::core
