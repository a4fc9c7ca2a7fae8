/*
 * Reads two small server replies, each through a list of its fields.
 */
#include "core/api/api_replies.hpp"

#include <string>
#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, Accepted& accepted) {
  return json::read_record(reader, json::optional("epoch", accepted.epoch));
}

json::Status read_json(json::Reader& reader, Recovery& recovery) {
  // The blob arrives as base64 text, hence its own reader. Without blob or version the read fails.
  return json::read_record(reader, json::required("blob", recovery.blob, json::read_base64),
                           json::required("version", recovery.version));
}

}  // namespace zelto::core
