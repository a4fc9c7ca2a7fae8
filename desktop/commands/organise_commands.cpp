#include "desktop/commands/organise_commands.hpp"

#include <string>
#include <utility>

#include "core/chat/folders/folders_load.hpp"
#include "core/chat/folders/folders_write.hpp"
#include "core/chat/organise/chat_flags.hpp"
#include "core/chat/organise/invites.hpp"
#include "core/chat/organise/pinned_chats.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {
namespace {

using chat::Uuid;
using VoidWork = core::Result<boost::asio::awaitable<core::CoreResult<void>>, std::string>;

// The dispatcher has read every plain argument against the command table, so they are there.
Uuid uuid_of(const CommandCall& call, std::string_view key) {
  return call.args.uuid(key).value_or(Uuid{});
}

core::Result<chat::FolderInput, std::string> def_of(const CommandCall& call) {
  return read_record_arg<chat::FolderInput>(
      call, "def", [](core::json::Reader& reader, chat::FolderInput& value) {
        return chat::read_json(reader, value);
      });
}

// A command that answers null: `start(CoreClient&, const CommandCall&)` gives the operation's
// work, or the refusal of an argument that does not decode.
template <class Start>
CommandBody answering_null(ShellContext& context, Start start) {
  return with_client_call(context,
                          [start](ChatClient client, const CommandCall& call) -> ClientWork {
                            auto work = start(*client, call);
                            if (!work) return core::fail(std::move(work).error());
                            return answer_null(std::move(work).value(), std::move(client));
                          });
}

template <class T>
boost::asio::awaitable<CommandOutcome> answer_record(
    boost::asio::awaitable<core::CoreResult<T>> work, ChatClient) {
  auto record = co_await std::move(work);
  if (!record) co_return command_failure(record.error());
  core::json::Writer writer;
  chat::write_json(writer, *record);
  co_return RawJson::from_writer(writer.take());
}

VoidWork write_folders(chat::CoreClient& client, chat::FolderWrite write) {
  return VoidWork(chat::folders_write(client, std::move(write)));
}

}  // namespace

HandlerSet organise_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_mark_unread"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(chat::chat_mark_unread(client, uuid_of(call, "conversationId"),
                                               call.args.boolean("unread").value_or(false)));
      });
  handlers["chat_archive"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(chat::chat_archive(client, uuid_of(call, "conversationId"),
                                           call.args.boolean("on").value_or(false)));
      });
  handlers["folders_refresh"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall&) {
        return VoidWork(chat::folders_load(client));
      });
  handlers["folder_create"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) -> VoidWork {
        auto def = def_of(call);
        if (!def) return core::fail(std::move(def).error());
        return write_folders(client, chat::FolderCreate{std::move(*def)});
      });
  handlers["folder_update"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) -> VoidWork {
        auto def = def_of(call);
        if (!def) return core::fail(std::move(def).error());
        return write_folders(client, chat::FolderUpdate{uuid_of(call, "id"), std::move(*def)});
      });
  handlers["folder_delete"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return write_folders(client, chat::FolderDelete{uuid_of(call, "id")});
      });
  handlers["folders_reorder"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return write_folders(client, chat::FolderReorder{call.args.uuids("ids")});
      });
  handlers["chat_set_pins"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(
            chat::chat_set_pins(client, call.args.uuid("folderId"), call.args.uuids("chatIds")));
      });
  handlers["my_invites"] = with_client_call(context, [](ChatClient client, const CommandCall&) {
    auto work = chat::my_invites(*client);
    return ClientWork(answer_record(std::move(work), std::move(client)));
  });
  handlers["create_invite"] = with_client_call(context, [](ChatClient client, const CommandCall&) {
    auto work = chat::create_invite(*client);
    return ClientWork(answer_record(std::move(work), std::move(client)));
  });
  handlers["revoke_invite"] =
      answering_null(context, [](chat::CoreClient& client, const CommandCall& call) {
        return VoidWork(chat::revoke_invite(client, call.args.text("code").value_or("")));
      });
  return handlers;
}

}  // namespace zelto::desktop
