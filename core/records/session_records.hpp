#pragma once
// One sign-in of the account as the server keeps it, and the device that holds it. Every field is
// required; the values are passed on to the page as read, in the same key order.

#include <string>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct SessionDevice {
  Uuid id;
  std::string name;      // may be empty
  std::string platform;  // free text, whatever the signing-in client sent
  std::string app_version;

  friend bool operator==(const SessionDevice&, const SessionDevice&) = default;
};

struct Session {
  Uuid id;
  SessionDevice device;
  std::string auth_method;   // free text
  std::string created_at;    // RFC 3339 text, kept as received
  std::string last_used_at;  // RFC 3339 text, kept as received
  bool current = false;

  friend bool operator==(const Session&, const Session&) = default;
};

json::Status read_json(json::Reader& reader, SessionDevice& device);
void write_json(json::Writer& writer, const SessionDevice& device);
json::Status read_json(json::Reader& reader, Session& session);
void write_json(json::Writer& writer, const Session& session);

}  // namespace zelto::core
