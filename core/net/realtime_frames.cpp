/*
 * Maps a close frame's status code to the reason reading ended and builds the typing message as
 * JSON text, keeping no state and leaving the socket to its callers.
 */
#include "core/net/realtime_frames.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::core {

bool close_code_allowed(std::uint16_t code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1013) ||
         (code >= 3000 && code <= 4999);
}

bool realtime_close_revokes(const ReadSessionEnded& end) {
  return !end.reason.empty() && end.reason != "session_ended";
}

ReadEnd realtime_close_end(std::optional<std::uint16_t> code, std::string_view reason) {
  if (!code) return ReadLost{"closed"};
  // 1005 falls between the allowed ranges, so it gives "closed 1002", while 1000 passes and gives
  // "closed 1000".
  if (!close_code_allowed(*code)) return ReadLost{"closed " + std::to_string(close_protocol_error)};
  // Copied, because the view points into the caller's close reason.
  if (*code == close_policy_violation) return ReadSessionEnded{std::string(reason)};
  return ReadLost{"closed " + std::to_string(*code)};
}

std::optional<std::string> realtime_typing_frame(const Uuid& conversation, TypingAction action) {
  // send_typing reports this empty result as success.
  if (action == TypingAction::other) return std::nullopt;
  json::Writer writer;
  writer.begin_object();
  writer.key("data");
  writer.begin_object();
  writer.key("action");
  writer.value(typing_action_name(action));
  writer.key("conversation_id");
  writer.value(conversation);
  writer.end_object();
  writer.key("type");
  writer.value("typing");
  writer.end_object();
  return writer.take();
}

}  // namespace zelto::core
