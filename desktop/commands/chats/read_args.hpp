/*
 * Declares the argument structs of the three reading commands, each tying a command name to a
 * field table that maps JSON keys to members. The rows and handlers in read_commands.cpp are both
 * made from these structs, so a key changed here has to change in its row too.
 */
#pragma once
// The arguments of the reading commands: read marks, typing and read receipts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/uuid.hpp"
#include "core/chat/timeline/receipts_page.hpp"
#include "core/records/typing_action.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

struct ChatMarkReadArgs {
  static constexpr std::string_view command = "chat_mark_read";
  core::Uuid conversation_id;
  std::int64_t seq = 0;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id), arg::required("seq", seq));
  }
};

// Any word: one this version does not know counts as plain typing.
struct ChatTypingArgs {
  static constexpr std::string_view command = "chat_typing";
  core::Uuid conversation_id;
  // Stays at plain typing when the call leaves the key out, which its row allows.
  core::TypingAction action = core::TypingAction::typing;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::defaulted("action", action));
  }
};

// These words have to equal the choices in the row's `tab` rule, since the row's checks come
// before this table is read.
inline constexpr std::array<core::json::EnumText<chat::ReceiptsTab>, 2> receipts_tab_texts{{
    {"read", chat::ReceiptsTab::read},
    {"not_read", chat::ReceiptsTab::not_read},
}};

struct ChatReceiptsArgs {
  static constexpr std::string_view command = "chat_receipts";
  core::Uuid message_id;
  // Empty when the page names no tab, and passed on empty instead of being turned into a default
  // here.
  std::optional<chat::ReceiptsTab> tab;
  std::optional<std::string> cursor;
  bool counts_only = false;
  auto fields() {
    return arg::fields(arg::required("messageId", message_id),
                       arg::optional("tab", tab, ChoiceOf{receipts_tab_texts}),
                       arg::optional("cursor", cursor), arg::defaulted("countsOnly", counts_only));
  }
};

}  // namespace zelto::desktop
