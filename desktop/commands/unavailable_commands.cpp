#include "desktop/commands/unavailable_commands.hpp"

#include <string>

#include "desktop/base/command_error.hpp"

namespace zelto::desktop {

std::span<const std::string_view> unavailable_commands() {
  static constexpr std::string_view names[] = {
      "call_start",
      "call_start_group",
      "call_join",
      "call_decline",
      "call_leave",
      "call_abandon",
      "call_keys",
      "call_live",
      "call_mute",
      "call_remove",
      "call_peer",
      "call_window_start",
      "call_window_join",
      "call_window_take",
      "call_window_mode",
      "call_window_show",
      "call_window_close",
      "e2e_start",
      "e2e_remove_device",
      "e2e_chat_people",
      "e2e_my_devices",
      "e2e_recover",
      "e2e_finish_setup",
      "e2e_begin_setup",
      "e2e_accept_key_change",
      "e2e_start_over",
      "e2e_required",
      "e2e_status",
      "chat_vote",
      "chat_send_poll",
      "e2e_link_begin",
      "e2e_link_step",
      "e2e_link_moved",
      "e2e_link_cancel",
      "e2e_links",
      "e2e_link_offer",
      "e2e_link_approve",
      "e2e_link_approve_step",
      "e2e_link_abort",
  };
  return names;
}

CommandBody unavailable_handler() {
  return [](CommandCall, Reply reply) {
    reply.fail(command_error_json(CommandError::from_code(std::string(unavailable_code))));
  };
}

HandlerSet unavailable_handlers() {
  HandlerSet handlers;
  for (std::string_view name : unavailable_commands()) {
    handlers.emplace(std::string(name), unavailable_handler());
  }
  return handlers;
}

}  // namespace zelto::desktop
