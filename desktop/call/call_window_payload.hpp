#pragma once
// What the call view is to do when its window opens or is re-targeted: start a call in a chat,
// join a running call, or ring for one. Written as one compact object whose `kind` comes first.

#include <optional>
#include <string>
#include <variant>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/call_info.hpp"

namespace zelto::desktop {

// How the call view shows the chat; each text may be absent.
struct ChatLook {
  std::optional<std::string> title;
  std::optional<std::string> photo;
  std::optional<std::string> caller;  // who is calling, when a group call rings

  friend bool operator==(const ChatLook&, const ChatLook&) = default;
};

// An object only; a present value must be text, a repeated key fails, other keys are skipped.
core::json::Status read_json(core::json::Reader& reader, ChatLook& look);
// title, photo, caller; absent as null.
void write_json(core::json::Writer& writer, const ChatLook& look);

struct CallWindowStart {
  core::Uuid conversation_id;
  bool video = false;
  bool group = false;
  std::optional<ChatLook> chat;
};

struct CallWindowJoin {
  core::CallInfo call;
  std::optional<ChatLook> chat;
};

struct CallWindowIncoming {
  core::CallInfo call;
  bool ring = false;  // play the ring sound
  std::optional<ChatLook> chat;
};

using CallWindowPayload = std::variant<CallWindowStart, CallWindowJoin, CallWindowIncoming>;

// {"kind":"start","conversation_id",...}, {"kind":"join","call","chat"} or
// {"kind":"incoming","call","ring","chat"}; the call in its page form, a missing look as null.
std::string call_window_payload_write(const CallWindowPayload& payload);

// Whether the window opens at its wide size: a video or group start, a join of a video or group
// call, a ring for a video call.
bool call_window_payload_wide(const CallWindowPayload& payload);

inline bool call_window_payload_rings(const CallWindowPayload& payload) {
  return std::holds_alternative<CallWindowIncoming>(payload);
}

}  // namespace zelto::desktop
