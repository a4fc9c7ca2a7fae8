#include "desktop/commands/calls/call_commands.hpp"

#include "desktop/commands/calls/call_args.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/unavailable_commands.hpp"

namespace zelto::desktop {

std::vector<CommandEntry> call_command_rows() {
  using namespace arg_rules;
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<CallStartArgs>(Runs::task, core_state, {conv(), flag("video")}),
      command_row<CallStartGroupArgs>(Runs::task, core_state, {conv(), flag("video")}),
      command_row<CallJoinArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallDeclineArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallLeaveArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallAbandonArgs>(Runs::task, core_state, {}),
      command_row<CallKeysArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallLiveArgs>(Runs::task, core_state, {conv()}),
      command_row<CallMuteArgs>(Runs::task, core_state,
                                {uuid("callId"), uuid("userId"),
                                 pick_list("sources", {"microphone", "camera", "screen_share"})}),
      command_row<CallRemoveArgs>(Runs::task, core_state, {uuid("callId"), uuid("userId")}),
      command_row<CallPeerArgs>(Runs::task, core_state, {conv()}),
  };
}

HandlerSet call_command_handlers() { return unavailable_handlers_for(call_command_rows()); }

}  // namespace zelto::desktop
