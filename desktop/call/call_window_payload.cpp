/*
 * Turns a payload into JSON and tells from it whether the window opens wide. The writer function
 * opens and closes the object, while std::visit picks the write_body overload for the alternative
 * held, which adds the fields in between. ChatLook is read and written under the same three keys.
 */
#include "desktop/call/call_window_payload.hpp"

#include <string_view>

#include "core/json/json_record.hpp"

namespace zelto::desktop {
namespace {

void write_kind(core::json::Writer& w, std::string_view kind) { w.field("kind", kind); }

// The write_body overloads expect an object already open and leave it open for the caller to
// close.
void write_body(core::json::Writer& w, const CallWindowStart& start) {
  write_kind(w, "start");
  w.field("conversation_id", start.conversation_id);
  w.field("video", start.video);
  w.field("group", start.group);
  w.field("chat", start.chat);
}

void write_body(core::json::Writer& w, const CallWindowJoin& join) {
  write_kind(w, "join");
  w.field("call", join.call);
  w.field("chat", join.chat);
}

void write_body(core::json::Writer& w, const CallWindowIncoming& incoming) {
  write_kind(w, "incoming");
  w.field("call", incoming.call);
  w.field("ring", incoming.ring);
  w.field("chat", incoming.chat);
}

}  // namespace

core::json::Status read_json(core::json::Reader& reader, ChatLook& look) {
  using core::json::optional;
  return core::json::read_record(reader, optional("title", look.title),
                                 optional("photo", look.photo), optional("caller", look.caller));
}

void write_json(core::json::Writer& writer, const ChatLook& look) {
  writer.begin_object();
  writer.field("title", look.title);
  writer.field("photo", look.photo);
  writer.field("caller", look.caller);
  writer.end_object();
}

std::string call_window_payload_write(const CallWindowPayload& payload) {
  core::json::Writer writer;
  writer.begin_object();
  // A new alternative in the variant does not compile until it has a write_body overload.
  std::visit([&](const auto& body) { write_body(writer, body); }, payload);
  writer.end_object();
  return writer.take();
}

bool call_window_payload_wide(const CallWindowPayload& payload) {
  if (const auto* start = std::get_if<CallWindowStart>(&payload)) {
    return start->video || start->group;
  }
  if (const auto* join = std::get_if<CallWindowJoin>(&payload)) {
    return join->call.video || join->call.group;
  }
  // Start and join are ruled out above, so this is a ring. Its group flag is not looked at: a
  // group call without video is wide when joined but not when it rings.
  return std::get<CallWindowIncoming>(payload).call.video;
}

}  // namespace zelto::desktop
