/*
 * Parses contact and block entries from JSON into the records the lists hold. Each record is read
 * into a local first and moved out only on success, so a failed read leaves the caller's value as
 * it was.
 */
#include "core/chat/safety/people_lists_read.hpp"

#include <array>
#include <utility>

#include "core/json/json_record.hpp"

namespace zelto::chat {

namespace json = core::json;

namespace {

// These texts are the accepted wire form; a new source needs its entry here and a larger array
// size.
constexpr std::array<json::EnumText<ContactSource>, 2> source_texts{{
    {"added", ContactSource::added},
    {"chat", ContactSource::chat},
}};

}  // namespace

json::Status read_json(json::Reader& reader, ContactSource& source) {
  return json::read_enum<ContactSource>(reader, source, source_texts);
}

json::Status read_json(json::Reader& reader, Contact& contact) {
  Contact read;
  json::Status status = json::read_record(reader, json::required("user", read.user),
                                          json::required("source", read.source),
                                          json::required("added_at", read.added_at));
  if (status) contact = std::move(read);
  return status;
}

json::Status read_json(json::Reader& reader, BlockedPerson& person) {
  BlockedPerson read;
  json::Status status = json::read_record(reader, json::required("user", read.user),
                                          json::required("blocked_at", read.blocked_at));
  if (status) person = std::move(read);
  return status;
}

}  // namespace zelto::chat
