/*
 * Builds the handler table for the group and membership commands, each handler reading its
 * arguments from the call by key. The two commands that make a chat answer with an id through
 * answer_id; the other nine go through answering_null. On both paths the operation's work is
 * created first from a reference to the client, and the client is then handed over beside that
 * work. Only the moderation update can be refused here, and its refusal returns before any work is
 * created.
 */
#include "desktop/commands/group_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/groups/chat_create.hpp"
#include "core/chat/groups/member_admin.hpp"
#include "core/chat/groups/member_changes.hpp"
#include "core/chat/groups/member_remove.hpp"
#include "core/records/moderation.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;

// The dispatcher has read every plain argument against the command table, so they are there.
Uuid uuid_of(const CommandCall& call, std::string_view key) {
  // A missing key yields a default Uuid here instead of an error, so the key has to be spelled as
  // in the command table.
  return call.args.uuid(key).value_or(Uuid{});
}
Uuid conversation_of(const CommandCall& call) { return uuid_of(call, "conversationId"); }
std::string text_of(const CommandCall& call, std::string_view key) {
  return call.args.text(key).value_or("");
}
std::optional<std::uint32_t> seconds_of(const CommandCall& call) {
  // Absence is kept apart from zero: no value gives an empty optional, while 0 gives an optional
  // holding 0. The cast checks no range itself; 3600 passes through as 3600.
  const auto seconds = call.args.integer("seconds");
  if (!seconds) return std::nullopt;
  return static_cast<std::uint32_t>(*seconds);
}

using VoidWork = core::Result<boost::asio::awaitable<core::CoreResult<void>>, std::string>;

// A command that answers null: `start(CoreClient&, const CommandCall&)` gives the operation's
// work, or the refusal of an argument that does not decode.
template <class Start>
CommandBody answering_null(ShellContext& context, Start start) {
  // The handler runs after this function has returned, so `start` is captured by copy.
  return with_client_call(context, [start](Client client, const CommandCall& call) -> ClientWork {
    auto work = start(*client, call);
    if (!work) return core::fail(std::move(work).error());
    // The work was built from `*client`, so the client is moved along with it, and only after
    // `start` has used it.
    return answer_null(std::move(work).value(), std::move(client));
  });
}

}  // namespace

HandlerSet group_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_start_dm"] = with_client_call(context, [](Client client, const CommandCall& call) {
    // Kept as a statement of its own: inside the answer_id call, the order of reading `*client`
    // and moving from `client` would be unspecified.
    auto work = chat::chat_start_dm(*client, uuid_of(call, "userId"));
    return ClientWork(answer_id(std::move(work), std::move(client)));
  });
  handlers["chat_create_group"] =
      with_client_call(context, [](Client client, const CommandCall& call) {
        auto work =
            chat::chat_create_group(*client, text_of(call, "title"), call.args.uuids("memberIds"));
        return ClientWork(answer_id(std::move(work), std::move(client)));
      });
  handlers["chat_add_members"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(
            chat::chat_add_members(client, conversation_of(call), call.args.uuids("userIds")));
      });
  handlers["chat_rename"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(chat::chat_rename(client, conversation_of(call), text_of(call, "title")));
      });
  handlers["chat_remove_member"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(
            chat::chat_member_remove(client, conversation_of(call), uuid_of(call, "userId")));
      });
  handlers["chat_leave"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(chat::chat_leave(client, conversation_of(call)));
      });
  handlers["chat_set_member_admin"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(chat::chat_set_member_admin(client, conversation_of(call),
                                                    uuid_of(call, "userId"),
                                                    call.args.boolean("admin").value_or(false)));
      });
  handlers["chat_transfer_ownership"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(
            chat::chat_transfer_ownership(client, conversation_of(call), uuid_of(call, "userId")));
      });
  handlers["chat_restrict_member"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        // An empty optional is passed on as it is, so the operation can tell a missing duration
        // from a duration of 0.
        return VoidWork(chat::chat_restrict_member(client, conversation_of(call),
                                                   uuid_of(call, "userId"), seconds_of(call)));
      });
  handlers["chat_unrestrict_member"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(
            chat::chat_unrestrict_member(client, conversation_of(call), uuid_of(call, "userId")));
      });
  // The lambda spells out its VoidWork return type because its two returns differ: one gives a
  // failure, the other an awaitable.
  handlers["chat_update_moderation"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) -> VoidWork {
        auto update = read_record_arg<core::ModerationUpdate>(
            call, "update", [](core::json::Reader& reader, core::ModerationUpdate& value) {
              return core::read_json(reader, value);
            });
        if (!update) return core::fail(std::move(update).error());
        return chat::chat_update_moderation(client, conversation_of(call), *update);
      });
  return handlers;
}

}  // namespace zelto::desktop
