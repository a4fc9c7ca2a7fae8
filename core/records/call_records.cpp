#include "core/records/call_records.hpp"

#include <utility>

namespace zelto::core {

Result<std::string, json::ReadError> json_object_text(std::string_view text) {
  auto document = json::Document::parse(text);
  if (!document) return fail(std::move(document).error());
  json::Reader reader(*document);
  if (reader.peek() != json::Kind::object) return fail(reader.error("not an object"));
  const auto first = text.find_first_not_of(" \t\n\r");
  const auto last = text.find_last_not_of(" \t\n\r");
  return std::string(text.substr(first, last - first + 1));
}

Result<Call, json::ReadError> Call::read_body(std::string_view body) {
  auto text = json_object_text(body);
  if (!text) return fail(std::move(text).error());
  return Call{std::move(text).value()};
}

Result<CallJoin, json::ReadError> CallJoin::read_body(std::string_view body) {
  auto text = json_object_text(body);
  if (!text) return fail(std::move(text).error());
  return CallJoin{std::move(text).value()};
}

}  // namespace zelto::core
