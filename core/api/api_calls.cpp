/*
 * Builds the paths and JSON bodies of the call requests as plain strings and sends nothing itself.
 * Ids are written in their text form, while an action is put into the path exactly as given, so it
 * must be a single plain path segment.
 */
#include "core/api/api_calls.hpp"

#include "core/json/json_writer.hpp"

namespace zelto::core {

std::string api_calls_path() { return "v1/calls"; }

std::string api_call_start_body(const Uuid& conversation_id, bool video, bool group) {
  json::Writer w;
  w.begin_object();
  w.field("conversation_id", conversation_id);
  w.field("video", video);
  // Left out rather than written as false, so a start with group false carries just
  // conversation_id and video.
  if (group) w.field("group", true);
  w.end_object();
  return w.take();
}

std::string api_call_action_path(const Uuid& call_id, std::string_view action) {
  return "v1/calls/" + call_id.to_string() + "/" + std::string(action);
}

std::string api_call_join_group_body() { return R"({"group":true})"; }

std::string api_call_participant_path(const Uuid& call_id, const Uuid& user_id,
                                      std::string_view action) {
  return "v1/calls/" + call_id.to_string() + "/participants/" + user_id.to_string() + "/" +
         std::string(action);
}

std::string api_call_mute_body(const std::vector<CallSource>& sources) {
  json::Writer w;
  w.begin_object();
  if (!sources.empty()) w.field("sources", sources);
  w.end_object();
  return w.take();
}

std::string api_conversation_call_path(const Uuid& conversation_id) {
  return "v1/conversations/" + conversation_id.to_string() + "/call";
}

}  // namespace zelto::core
