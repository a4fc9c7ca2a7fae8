/*
 * Converts a call and its participants between JSON and their structs. Field tables name the keys
 * once for reading and writing, and text tables do the same for the three enums. The participants
 * of a call are a vector of CallParticipant, so reading or writing a call also uses the
 * participant functions here. Records are read into a local first and moved to the caller on
 * success alone.
 */
#include "core/records/call_info.hpp"

#include <array>
#include <utility>

#include "core/json/json_enum_text.hpp"
#include "core/json/json_field_table.hpp"
#include "core/json/json_record.hpp"
#include "core/json/json_variant.hpp"

namespace zelto::core {

namespace {

constexpr std::array<json::EnumText<CallStatus>, 3> status_texts{{
    {"ringing", CallStatus::ringing},
    {"active", CallStatus::active},
    {"ended", CallStatus::ended},
}};

// "other" reads as other like any unknown result, and is what other is written as.
constexpr std::array<json::EnumText<CallResult>, 6> result_texts{{
    {"answered", CallResult::answered},
    {"missed", CallResult::missed},
    {"declined", CallResult::declined},
    {"busy", CallResult::busy},
    {"failed", CallResult::failed},
    {"other", CallResult::other},
}};

// The texts ringing and declined also occur in the tables above, but each table maps to its own
// enum type, so the same text gives a different value depending on the field.
constexpr std::array<json::EnumText<ParticipantState>, 5> state_texts{{
    {"ringing", ParticipantState::ringing},
    {"joining", ParticipantState::joining},
    {"joined", ParticipantState::joined},
    {"left", ParticipantState::left},
    {"declined", ParticipantState::declined},
}};

// The order the writer writes the keys in.
template <class R>  // CallParticipant, or const CallParticipant for writing
auto participant_fields(R& p) {
  return json::fields(
      json::required("user_id", p.user_id), json::optional("device_id", p.device_id),
      json::required("state", p.state), json::optional("joined_at", p.joined_at),
      json::optional("left_at", p.left_at), json::optional("ringing_at", p.ringing_at),
      json::optional("left_reason", p.left_reason));
}

// Moving an entry changes both the order of the written keys and the meaning of input in array
// form, which is matched by position.
template <class R>  // CallInfo, or const CallInfo for writing
auto call_fields(R& c) {
  return json::fields(
      json::required("id", c.id), json::required("conversation_id", c.conversation_id),
      json::required("video", c.video), json::required("started_by", c.started_by),
      json::required("status", c.status), json::optional("result", c.result),
      json::optional("end_reason", c.end_reason), json::optional("ended_by", c.ended_by),
      json::optional("message_id", c.message_id), json::required("created_at", c.created_at),
      json::optional("answered_at", c.answered_at), json::optional("ended_at", c.ended_at),
      json::optional("duration_seconds", c.duration_seconds),
      json::required("participants", c.participants), json::defaulted("group", c.group),
      json::defaulted("max_participants", c.max_participants),
      json::defaulted("joined_count", c.joined_count));
}

}  // namespace

json::Status read_json(json::Reader& reader, CallStatus& status) {
  return json::read_variant(reader, status, status_texts);
}

// The fallback argument sets this apart from the other two enums: a text such as timeout, which
// has no row, gives CallResult::other instead of an error. Writing it back yields other, so the
// received text is not kept.
json::Status read_json(json::Reader& reader, CallResult& result) {
  return json::read_variant(reader, result, result_texts, CallResult::other);
}

json::Status read_json(json::Reader& reader, ParticipantState& state) {
  return json::read_variant(reader, state, state_texts);
}

json::Status read_json(json::Reader& reader, CallParticipant& participant) {
  // A fresh record, so that a time or reason from an earlier read of the same object cannot remain
  // where the new input has none.
  CallParticipant p;
  json::Status status = json::read_record(reader, participant_fields(p));
  if (status) participant = std::move(p);
  return status;
}

json::Status read_json(json::Reader& reader, CallInfo& call) {
  // When the input lacks them, group, max_participants and joined_count keep the struct's false, 0
  // and 0.
  CallInfo c;
  json::Status status = json::read_record(reader, call_fields(c));
  if (status) call = std::move(c);
  return status;
}

void write_json(json::Writer& writer, CallStatus status) {
  writer.value(json::enum_text(status_texts, status));
}

void write_json(json::Writer& writer, CallResult result) {
  writer.value(json::enum_text(result_texts, result));
}

void write_json(json::Writer& writer, ParticipantState state) {
  writer.value(json::enum_text(state_texts, state));
}

void write_json(json::Writer& writer, const CallParticipant& participant) {
  json::write_fields(writer, participant_fields(participant));
}

void write_json(json::Writer& writer, const CallInfo& call) {
  json::write_fields(writer, call_fields(call));
}

}  // namespace zelto::core
