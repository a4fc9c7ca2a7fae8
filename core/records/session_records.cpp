/*
 * Reads and writes an account's sign-ins and their devices, using one field list per type for both
 * directions. The readers work directly on the caller's record and keep no local copy, so after a
 * failed status its contents are not to be relied on.
 */
#include "core/records/session_records.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// The order the writers write the keys in.
template <class R>  // SessionDevice, or const SessionDevice for writing
auto device_fields(R& d) {
  // An empty name is accepted, a missing one is not.
  return json::fields(json::required("id", d.id), json::required("name", d.name),
                      json::required("platform", d.platform),
                      json::required("app_version", d.app_version));
}

template <class R>  // Session, or const Session for writing
auto session_fields(R& s) {
  // The device is a nested record with required keys of its own, so a session whose device lacks
  // one of them fails as a whole.
  return json::fields(
      json::required("id", s.id), json::required("device", s.device),
      json::required("auth_method", s.auth_method), json::required("created_at", s.created_at),
      json::required("last_used_at", s.last_used_at), json::required("current", s.current));
}

}  // namespace

json::Status read_json(json::Reader& reader, SessionDevice& device) {
  return json::read_record(reader, device_fields(device));
}

void write_json(json::Writer& writer, const SessionDevice& device) {
  json::write_fields(writer, device_fields(device));
}

json::Status read_json(json::Reader& reader, Session& session) {
  return json::read_record(reader, session_fields(session));
}

void write_json(json::Writer& writer, const Session& session) {
  json::write_fields(writer, session_fields(session));
}

}  // namespace zelto::core
