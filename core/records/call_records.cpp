/*
 * Reads the call answers from JSON. The functions ending in _read take a whole text through
 * read_document, and nested calls and tickets are read as records of their own. Each record here
 * is built in a local and moved out on success alone, so a failed read leaves the caller's object
 * unchanged.
 */
#include "core/records/call_records.hpp"

#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::core {
namespace {

json::Status read_token(json::Reader& reader, base::WipingString& token) {
  std::string_view text;
  if (json::Status status = reader.read(text); !status) return status;
  // Copied straight from the reader's view into the wiping string, so this function puts no copy
  // of the token in an ordinary one.
  token.assign(text.begin(), text.end());
  return {};
}

}  // namespace

json::Status read_json(json::Reader& reader, CallJoin& join) {
  CallJoin j;
  json::Status status = json::read_record(
      reader, json::required("url", j.url), json::required("token", j.token, read_token),
      json::required("identity", j.identity), json::required("expires_at", j.expires_at),
      json::required("epoch", j.epoch));
  if (status) join = std::move(j);
  return status;
}

json::Status read_json(json::Reader& reader, CallJoined& joined) {
  CallJoined j;
  json::Status status =
      json::read_record(reader, json::required("call", j.call), json::required("join", j.join));
  if (status) joined = std::move(j);
  return status;
}

json::Status read_json(json::Reader& reader, Live& live) {
  Live l;
  // An absent call is no error: an empty object reads successfully and replaces any earlier call
  // in live with none.
  json::Status status = json::read_record(reader, json::optional("call", l.call));
  if (status) live = std::move(l);
  return status;
}

Result<CallInfo, json::ReadError> call_read(std::string_view text) {
  return json::read_document<CallInfo>(text);
}

Result<CallJoin, json::ReadError> call_join_read(std::string_view text) {
  return json::read_document<CallJoin>(text);
}

Result<CallJoined, json::ReadError> call_joined_read(std::string_view text) {
  return json::read_document<CallJoined>(text);
}

Result<Live, json::ReadError> live_read(std::string_view text) {
  return json::read_document<Live>(text);
}

}  // namespace zelto::core
