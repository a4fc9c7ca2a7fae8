#include "core/records/session_records.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, SessionDevice& device) {
  return json::read_record(reader, json::required("id", device.id),
                           json::required("name", device.name),
                           json::required("platform", device.platform),
                           json::required("app_version", device.app_version));
}

void write_json(json::Writer& writer, const SessionDevice& device) {
  writer.begin_object();
  writer.field("id", device.id);
  writer.field("name", device.name);
  writer.field("platform", device.platform);
  writer.field("app_version", device.app_version);
  writer.end_object();
}

json::Status read_json(json::Reader& reader, Session& session) {
  return json::read_record(reader, json::required("id", session.id),
                           json::required("device", session.device),
                           json::required("auth_method", session.auth_method),
                           json::required("created_at", session.created_at),
                           json::required("last_used_at", session.last_used_at),
                           json::required("current", session.current));
}

void write_json(json::Writer& writer, const Session& session) {
  writer.begin_object();
  writer.field("id", session.id);
  writer.field("device", session.device);
  writer.field("auth_method", session.auth_method);
  writer.field("created_at", session.created_at);
  writer.field("last_used_at", session.last_used_at);
  writer.field("current", session.current);
  writer.end_object();
}

}  // namespace zelto::core
