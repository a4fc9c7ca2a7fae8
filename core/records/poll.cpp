#include "core/records/poll.hpp"

#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"

namespace zelto::core {

namespace {

// Declaration order: the array form reads by it and the writer writes in it.
template <class R>  // PollOption, or const PollOption for writing
auto poll_option_fields(R& o) {
  return json::fields(json::required("text", o.text), json::required("voters", o.voters));
}

template <class R>  // Poll, or const Poll for writing
auto poll_fields(R& p) {
  return json::fields(json::required("question", p.question), json::required("options", p.options),
                      json::required("multi", p.multi), json::required("my_choices", p.my_choices),
                      json::required("voters", p.voters));
}

}  // namespace

json::Status read_json(json::Reader& reader, PollOption& option) {
  PollOption o;
  json::Status status = json::read_struct(reader, "PollOption", poll_option_fields(o));
  if (status) option = std::move(o);
  return status;
}

json::Status read_json(json::Reader& reader, Poll& poll) {
  Poll p;
  json::Status status = json::read_struct(reader, "Poll", poll_fields(p));
  if (status) poll = std::move(p);
  return status;
}

void write_json(json::Writer& writer, const PollOption& option) {
  json::write_fields(writer, poll_option_fields(option));
}

void write_json(json::Writer& writer, const Poll& poll) {
  json::write_fields(writer, poll_fields(poll));
}

}  // namespace zelto::core
