#pragma once
// The page form of a call: the record the call events and answers carry to the page, always all
// seventeen keys in their fixed order, whatever the server left out.

#include "core/json/json_writer.hpp"
#include "core/records/call_info.hpp"
#include "core/records/call_records.hpp"

namespace zelto::core {

void write_json(json::Writer& writer, CallStatus status);
void write_json(json::Writer& writer, CallResult result);
void write_json(json::Writer& writer, ParticipantState state);
// user_id, device_id, state, joined_at, left_at, ringing_at, left_reason; none as null.
void write_json(json::Writer& writer, const CallParticipant& participant);
// id, conversation_id, video, started_by, status, result, end_reason, ended_by, message_id,
// created_at, answered_at, ended_at, duration_seconds, participants, group, max_participants,
// joined_count; none as null.
void write_json(json::Writer& writer, const CallInfo& call);

// The call as the page receives it inside an event.
Call call_page_form(const CallInfo& call);

}  // namespace zelto::core
