/*
 * Turns a core error or a bare code into the small JSON object a failed command answers with.
 * from() keeps the request id for the Api kind alone; other kinds, and from_code(), leave it
 * empty.
 */
#include "desktop/base/command_error.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::desktop {

CommandError CommandError::from(const core::CoreError& error) {
  CommandError result{std::string(core::err_code(error)), std::nullopt};
  if (const auto* api = error.get_if<core::CoreError::Api>()) {
    result.request_id = api->request_id;
  }
  return result;
}

CommandError CommandError::from_code(std::string_view code) {
  return {std::string(code), std::nullopt};
}

std::string CommandError::to_json() const { return core::json::to_json(*this); }

void write_json(core::json::Writer& writer, const CommandError& error) {
  writer.begin_object();
  writer.field("code", error.code);
  writer.field("request_id", error.request_id);
  writer.end_object();
}

}  // namespace zelto::desktop
