/*
 * Makes JSON text from a DOM value or a plain string.
 */
#include "desktop/base/raw_json.hpp"

#include <nlohmann/json.hpp>

#include "core/json/json_writer.hpp"

namespace zelto::desktop {

// Compact output; invalid UTF-8 is replaced with U+FFFD where dump() would otherwise throw.
RawJson::RawJson(const nlohmann::json& value)
    : text_(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) {}

RawJson RawJson::string(std::string_view text) {
  core::json::Writer writer;
  writer.value(text);
  return RawJson(writer.take());
}

}  // namespace zelto::desktop
