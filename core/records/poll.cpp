#include "core/records/poll.hpp"

#include "core/json/json_record.hpp"

namespace zelto::core {

json::Status read_json(json::Reader& reader, PollOption& option) {
  PollOption o;
  json::Status status = json::read_struct(reader, "PollOption", json::required("text", o.text),
                                          json::required("voters", o.voters));
  if (status) option = std::move(o);
  return status;
}

json::Status read_json(json::Reader& reader, Poll& poll) {
  Poll p;
  json::Status status = json::read_struct(
      reader, "Poll", json::required("question", p.question), json::required("options", p.options),
      json::required("multi", p.multi), json::required("my_choices", p.my_choices),
      json::required("voters", p.voters));
  if (status) poll = std::move(p);
  return status;
}

void write_json(json::Writer& writer, const PollOption& option) {
  writer.begin_object();
  writer.field("text", option.text);
  writer.field("voters", option.voters);
  writer.end_object();
}

void write_json(json::Writer& writer, const Poll& poll) {
  writer.begin_object();
  writer.field("question", poll.question);
  writer.field("options", poll.options);
  writer.field("multi", poll.multi);
  writer.field("my_choices", poll.my_choices);
  writer.field("voters", poll.voters);
  writer.end_object();
}

}  // namespace zelto::core
