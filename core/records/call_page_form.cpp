#include "core/records/call_page_form.hpp"

namespace zelto::core {

void write_json(json::Writer& writer, CallStatus status) {
  switch (status) {
    case CallStatus::ringing:
      return writer.value("ringing");
    case CallStatus::active:
      return writer.value("active");
    case CallStatus::ended:
      return writer.value("ended");
  }
  writer.value("ended");
}

void write_json(json::Writer& writer, CallResult result) {
  switch (result) {
    case CallResult::answered:
      return writer.value("answered");
    case CallResult::missed:
      return writer.value("missed");
    case CallResult::declined:
      return writer.value("declined");
    case CallResult::busy:
      return writer.value("busy");
    case CallResult::failed:
      return writer.value("failed");
    case CallResult::other:
      break;
  }
  writer.value("other");
}

void write_json(json::Writer& writer, ParticipantState state) {
  switch (state) {
    case ParticipantState::ringing:
      return writer.value("ringing");
    case ParticipantState::joining:
      return writer.value("joining");
    case ParticipantState::joined:
      return writer.value("joined");
    case ParticipantState::left:
      return writer.value("left");
    case ParticipantState::declined:
      return writer.value("declined");
  }
  writer.value("left");
}

void write_json(json::Writer& writer, const CallParticipant& participant) {
  writer.begin_object();
  writer.field("user_id", participant.user_id);
  writer.field("device_id", participant.device_id);
  writer.field("state", participant.state);
  writer.field("joined_at", participant.joined_at);
  writer.field("left_at", participant.left_at);
  writer.field("ringing_at", participant.ringing_at);
  writer.field("left_reason", participant.left_reason);
  writer.end_object();
}

void write_json(json::Writer& writer, const CallInfo& call) {
  writer.begin_object();
  writer.field("id", call.id);
  writer.field("conversation_id", call.conversation_id);
  writer.field("video", call.video);
  writer.field("started_by", call.started_by);
  writer.field("status", call.status);
  writer.field("result", call.result);
  writer.field("end_reason", call.end_reason);
  writer.field("ended_by", call.ended_by);
  writer.field("message_id", call.message_id);
  writer.field("created_at", call.created_at);
  writer.field("answered_at", call.answered_at);
  writer.field("ended_at", call.ended_at);
  writer.field("duration_seconds", call.duration_seconds);
  writer.field("participants", call.participants);
  writer.field("group", call.group);
  writer.field("max_participants", call.max_participants);
  writer.field("joined_count", call.joined_count);
  writer.end_object();
}

Call call_page_form(const CallInfo& call) { return Call{json::to_json(call)}; }

}  // namespace zelto::core
