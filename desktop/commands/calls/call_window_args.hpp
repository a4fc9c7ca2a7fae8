/*
 * Describes the arguments of the commands that open the call window, take its payload, change its
 * mode, expand it and close it. A start names a conversation, while a join carries a whole call
 * record; both may add a chat look, which the handler passes on into the payload.
 */
#pragma once
// The arguments of the call window's commands.

#include <array>
#include <optional>
#include <string_view>

#include "core/base/uuid.hpp"
#include "core/records/call_info.hpp"
#include "desktop/call/call_window_payload.hpp"
#include "desktop/call/callwin.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

struct CallWindowStartArgs {
  static constexpr std::string_view command = "call_window_start";
  core::Uuid conversation_id;
  bool video = false;
  std::optional<bool> group;  // absent or null: false
  // Unlike `group`, this gets no default later: when it is absent, the payload is built with it
  // absent.
  std::optional<ChatLook> chat;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("video", video), arg::optional("group", group),
                       arg::optional("chat", chat));
  }
};

struct CallWindowJoinArgs {
  static constexpr std::string_view command = "call_window_join";
  core::CallInfo call;
  std::optional<ChatLook> chat;
  auto fields() { return arg::fields(arg::required("call", call), arg::optional("chat", chat)); }
};

using CallWindowTakeArgs = NoArgs<"call_window_take">;
using CallWindowShowArgs = NoArgs<"call_window_show">;
using CallWindowCloseArgs = NoArgs<"call_window_close">;

// "mini" reads as CallWindowMode::mini, for example. The call_window_mode row lists the same words
// and has to be kept in step.
inline constexpr std::array<core::json::EnumText<CallWindowMode>, 3> call_window_mode_texts{{
    {"ring", CallWindowMode::ring},
    {"full", CallWindowMode::full},
    {"mini", CallWindowMode::mini},
}};

struct CallWindowModeArgs {
  static constexpr std::string_view command = "call_window_mode";
  // The argument is required, so `full` is only the value held before reading.
  CallWindowMode mode = CallWindowMode::full;
  bool video = false;
  auto fields() {
    return arg::fields(arg::required("mode", mode, ChoiceOf{call_window_mode_texts}),
                       arg::required("video", video));
  }
};

}  // namespace zelto::desktop
