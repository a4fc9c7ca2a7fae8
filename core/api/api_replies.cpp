#include "core/api/api_replies.hpp"

#include <string>
#include <utility>

#include "core/json/json_raw_members.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {
namespace {

json::Status object_present(json::Reader& reader, bool& present) {
  if (reader.peek() != json::Kind::object) return fail(reader.error("not an object"));
  present = true;
  return reader.skip();
}

}  // namespace

json::Status read_json(json::Reader& reader, Accepted& accepted) {
  return json::read_record(reader, json::optional("epoch", accepted.epoch));
}

json::Status read_json(json::Reader& reader, Recovery& recovery) {
  return json::read_record(reader, json::required("blob", recovery.blob, json::read_base64),
                           json::required("version", recovery.version));
}

Result<CallJoined, json::ReadError> CallJoined::read_body(std::string_view body) {
  auto document = json::Document::parse(body);
  if (!document) return fail(std::move(document).error());
  json::Reader reader(*document);
  bool has_call = false;
  bool has_join = false;
  if (json::Status shape =
          json::read_record(reader, json::required("call", has_call, object_present),
                            json::required("join", has_join, object_present));
      !shape) {
    return fail(std::move(shape).error());
  }
  if (json::Status all = reader.done(); !all) return fail(std::move(all).error());

  auto members = json::raw_object_members(body);
  if (!members) return fail(json::ReadError{"not an object"});
  CallJoined joined;
  for (const auto& member : *members) {
    if (member.key == "call") joined.call.json = std::string(member.value);
    if (member.key == "join") joined.join.json = std::string(member.value);
  }
  return joined;
}

}  // namespace zelto::core
