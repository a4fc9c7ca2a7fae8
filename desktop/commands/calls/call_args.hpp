/*
 * Binds the JSON argument names of the call commands to typed members, so a handler gets a filled
 * struct instead of looking values up. Each type carries its command's name, and the same type
 * selects both the row and the handler in call_commands.cpp. The argument names are spelled a
 * second time in those rows, so a rename has to be made in both places.
 */
#pragma once
// The arguments of the call commands (the call window's are in call_window_args.hpp). The calls are
// not built yet: each row answers the unavailable error, and the structs wait for the handlers.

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

// Has the same members as CallStartArgs but is a type of its own, since the command name belongs
// to the type.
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

// The size is written out, so a fourth source needs 4 here, and its word is also needed in the
// pick_list of the call_mute row.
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
    // With "sources" given as ["camera", "microphone"], the table turns the words into
    // CallSource::camera and CallSource::microphone.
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

}  // namespace zelto::desktop
