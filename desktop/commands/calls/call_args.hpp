#pragma once
// The arguments of the call commands and of the call window's. The calls are not built yet: each
// row answers the unavailable error, and the structs wait for the handlers.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/call_source.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// Starting, joining and leaving calls.

struct CallStartArgs {
  static constexpr std::string_view command = "call_start";
  core::Uuid conversation_id;
  bool video = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("video", video));
  }
};

struct CallStartGroupArgs {
  static constexpr std::string_view command = "call_start_group";
  core::Uuid conversation_id;
  bool video = false;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("video", video));
  }
};

using CallJoinArgs = OnCall<"call_join">;
using CallDeclineArgs = OnCall<"call_decline">;
using CallLeaveArgs = OnCall<"call_leave">;
using CallKeysArgs = OnCall<"call_keys">;
using CallAbandonArgs = NoArgs<"call_abandon">;
using CallLiveArgs = OnConversation<"call_live">;
using CallPeerArgs = OnConversation<"call_peer">;

inline constexpr std::array<core::json::EnumText<core::CallSource>, 3> call_source_texts{{
    {"microphone", core::CallSource::microphone},
    {"camera", core::CallSource::camera},
    {"screen_share", core::CallSource::screen_share},
}};

struct CallMuteArgs {
  static constexpr std::string_view command = "call_mute";
  core::Uuid call_id;
  core::Uuid user_id;
  std::vector<core::CallSource> sources;
  auto fields() {
    return arg::fields(arg::required("callId", call_id), arg::required("userId", user_id),
                       arg::required("sources", sources, ChoiceListOf{call_source_texts}));
  }
};

struct CallRemoveArgs {
  static constexpr std::string_view command = "call_remove";
  core::Uuid call_id;
  core::Uuid user_id;
  auto fields() {
    return arg::fields(arg::required("callId", call_id), arg::required("userId", user_id));
  }
};

// The call window.

struct CallWindowStartArgs {
  static constexpr std::string_view command = "call_window_start";
  core::Uuid conversation_id;
  bool video = false;
  bool group = false;
  std::optional<RecordLater> chat;  // the chat's look: title and photo
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("video", video), arg::defaulted("group", group),
                       arg::optional("chat", chat));
  }
};

struct CallWindowJoinArgs {
  static constexpr std::string_view command = "call_window_join";
  RecordLater call;
  std::optional<RecordLater> chat;
  auto fields() { return arg::fields(arg::required("call", call), arg::optional("chat", chat)); }
};

using CallWindowTakeArgs = NoArgs<"call_window_take">;
using CallWindowShowArgs = NoArgs<"call_window_show">;
using CallWindowCloseArgs = NoArgs<"call_window_close">;

enum class CallWindowMode : std::uint8_t { ring, full, mini };

inline constexpr std::array<core::json::EnumText<CallWindowMode>, 3> call_window_mode_texts{{
    {"ring", CallWindowMode::ring},
    {"full", CallWindowMode::full},
    {"mini", CallWindowMode::mini},
}};

struct CallWindowModeArgs {
  static constexpr std::string_view command = "call_window_mode";
  CallWindowMode mode = CallWindowMode::full;
  bool video = false;
  auto fields() {
    return arg::fields(arg::required("mode", mode, ChoiceOf{call_window_mode_texts}),
                       arg::required("video", video));
  }
};

}  // namespace zelto::desktop
