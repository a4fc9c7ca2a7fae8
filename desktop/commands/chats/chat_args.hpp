/*
 * Gives the chat list and open chat commands their typed arguments. Commands with no arguments, or
 * with a conversation id alone, are aliases of shared templates, and a struct is written out only
 * where more or other values are needed. The row builders and handlers in this folder name these
 * types to pick their command.
 */
#pragma once
// The arguments of the chat list's and an open chat's commands.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/shared_kind.hpp"
#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

using ChatNudgeArgs = NoArgs<"chat_nudge">;
using ChatSnapshotArgs = NoArgs<"chat_snapshot">;
using ChatRefreshArgs = NoArgs<"chat_refresh">;
using ChatCloseArgs = NoArgs<"chat_close">;

using ChatOpenArgs = OnConversation<"chat_open">;
using ChatLoadOlderArgs = OnConversation<"chat_load_older">;
using ChatLoadNewerArgs = OnConversation<"chat_load_newer">;
using ChatLoadLatestArgs = OnConversation<"chat_load_latest">;
using ChatPinsArgs = OnConversation<"chat_pins">;

struct ChatJumpToArgs {
  static constexpr std::string_view command = "chat_jump_to";
  core::Uuid conversation_id;
  // The argument is required, so 0 is just the value held before reading.
  std::int64_t seq = 0;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id), arg::required("seq", seq));
  }
};

struct ChatSharedArgs {
  static constexpr std::string_view command = "chat_shared";
  core::Uuid conversation_id;
  core::SharedKind kind = core::SharedKind::media;
  // Empty when the page gives no bound, and passed on that way, so "no bound" stays distinct from
  // a bound of 0.
  std::optional<std::int64_t> before_seq;
  auto fields() {
    return arg::fields(arg::required("conversationId", conversation_id),
                       arg::required("kind", kind), arg::optional("beforeSeq", before_seq));
  }
};

struct ChatLoadDetailsArgs {
  static constexpr std::string_view command = "chat_load_details";
  // One command can cover several chats; the handler moves this list on to the core.
  std::vector<core::Uuid> conversation_ids;
  auto fields() { return arg::fields(arg::required("conversationIds", conversation_ids)); }
};

}  // namespace zelto::desktop
