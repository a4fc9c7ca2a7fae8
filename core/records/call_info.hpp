#pragma once
// A call with its participants, read field by field (the server's call events carry it whole) and
// written in the page form, always every key in its fixed order. `Call` in call_records.hpp keeps
// the same object as unread text for the call requests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

enum class CallStatus : std::uint8_t { ringing, active, ended };
// Any result the client does not know reads as other.
enum class CallResult : std::uint8_t { answered, missed, declined, busy, failed, other };
enum class ParticipantState : std::uint8_t { ringing, joining, joined, left, declined };

// Times are RFC 3339 text kept exactly as received.
struct CallParticipant {
  Uuid user_id;
  std::optional<Uuid> device_id;
  ParticipantState state = ParticipantState::ringing;
  std::optional<std::string> joined_at;
  std::optional<std::string> left_at;
  std::optional<std::string> ringing_at;
  std::optional<std::string> left_reason;

  friend bool operator==(const CallParticipant&, const CallParticipant&) = default;
};

struct CallInfo {
  Uuid id;
  Uuid conversation_id;
  bool video = false;
  Uuid started_by;
  CallStatus status = CallStatus::ringing;
  std::optional<CallResult> result;
  std::optional<std::string> end_reason;  // free text
  std::optional<Uuid> ended_by;
  std::optional<Uuid> message_id;
  std::string created_at;
  std::optional<std::string> answered_at;
  std::optional<std::string> ended_at;
  std::optional<std::int64_t> duration_seconds;
  std::vector<CallParticipant> participants;  // required, may be empty
  bool group = false;
  std::uint32_t max_participants = 0;
  std::uint32_t joined_count = 0;

  friend bool operator==(const CallInfo&, const CallInfo&) = default;
};

// No catch-all for the status and the participant state: any other string fails.
json::Status read_json(json::Reader& reader, CallStatus& status);
json::Status read_json(json::Reader& reader, CallResult& result);
json::Status read_json(json::Reader& reader, ParticipantState& state);
// Both also read from an array of their fields in declaration order.
json::Status read_json(json::Reader& reader, CallParticipant& participant);
json::Status read_json(json::Reader& reader, CallInfo& call);

void write_json(json::Writer& writer, CallStatus status);
void write_json(json::Writer& writer, CallResult result);
void write_json(json::Writer& writer, ParticipantState state);
// user_id, device_id, state, joined_at, left_at, ringing_at, left_reason; none as null.
void write_json(json::Writer& writer, const CallParticipant& participant);
// id, conversation_id, video, started_by, status, result, end_reason, ended_by, message_id,
// created_at, answered_at, ended_at, duration_seconds, participants, group, max_participants,
// joined_count (seventeen keys, whatever the server left out); none as null.
void write_json(json::Writer& writer, const CallInfo& call);

}  // namespace zelto::core
