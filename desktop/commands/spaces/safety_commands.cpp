/*
 * Serves the commands on contacts, blocks, message requests, the contact link and reports. The
 * rows declare each command's arguments, and the handlers bind the same argument types to
 * coroutines that call the chat core. Commands of one shape share a template: a change on a single
 * id goes through `changing` and answers null, a stored list goes through `listing` and answers
 * ready JSON. The rest have a coroutine of their own. A new command needs both a row and a handler
 * for its type.
 */
#include "desktop/commands/spaces/safety_commands.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/safety/contact_link.hpp"
#include "core/chat/safety/message_requests.hpp"
#include "core/chat/safety/people_changes.hpp"
#include "core/chat/safety/report_messages.hpp"
#include "core/chat/safety/report_send.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/spaces/space_args.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;
using Change = boost::asio::awaitable<core::CoreResult<void>> (*)(chat::CoreClient&, Uuid);
using ListJson = std::optional<std::string> (*)(chat::CoreClient&);

// The one id a change takes: a person's or a chat's.
template <class Args>
Uuid id_of(const Args& args) {
  // Decided at compile time: a type with a `user_id` member uses it, and any other must have
  // `conversation_id` or the build fails. The branch not taken is never instantiated, so a type
  // needs just one of the two. If a type had both, `user_id` would win.
  if constexpr (requires { args.user_id; }) {
    return args.user_id;
  } else {
    return args.conversation_id;
  }
}

// The client reference travels with each coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> answer_null(Client client, Change change, Uuid id) {
  // `change` is a plain function pointer, so any core function taking a client and one id fits
  // here. `client` is a by-value parameter and lives in this coroutine's frame, which keeps
  // `*client` valid across the wait.
  auto changing = change(*client, id);
  co_return null_or_failure(co_await std::move(changing));
}

boost::asio::awaitable<CommandOutcome> answer_list(Client client, ListJson list) {
  // The list is read at once, without a wait. An empty optional is answered as null and not as a
  // failure, so the page must accept null as well as a list.
  std::optional<std::string> held = list(*client);
  if (!held) co_return nlohmann::json(nullptr);
  // The text is JSON already and goes out as it is. Wrapping it in `nlohmann::json` would make it
  // one quoted string.
  co_return RawJson::from_writer(std::move(*held));
}

boost::asio::awaitable<CommandOutcome> my_link(Client client) {
  auto building = chat::my_link_build(*client);
  std::optional<std::string> link = co_await std::move(building);
  // There is no error path here: a link that cannot be had arrives as an empty optional and is
  // answered as null.
  if (!link) co_return nlohmann::json(nullptr);
  // The link is plain text, so here the `nlohmann::json` constructor is right: it makes a JSON
  // string and does the quoting and escaping.
  co_return nlohmann::json(std::move(*link));
}

boost::asio::awaitable<CommandOutcome> my_link_qr(Client client) {
  auto drawing = chat::people_my_link_qr(*client);
  auto image = co_await std::move(drawing);
  // Unlike the link itself, the image comes as a result that carries an error, so a failure
  // reaches the page as one and not as null.
  if (!image) co_return command_failure(image.error());
  co_return nlohmann::json(std::move(*image));
}

boost::asio::awaitable<CommandOutcome> find(Client client, std::string query) {
  auto finding = chat::people_find(*client, std::move(query));
  auto user = co_await std::move(finding);
  if (!user) co_return command_failure(user.error());
  core::json::Writer writer;
  core::write_json(writer, *user);
  co_return RawJson::from_writer(writer.take());
}

boost::asio::awaitable<CommandOutcome> preview(Client client, chat::ReportDraft draft) {
  // The draft is passed without a move, so it stays in this frame until the messages have been
  // collected.
  auto collecting = chat::report_collect_messages(*client, draft);
  // The core returns a bare vector with no error beside it, so this command has no failure answer
  // of its own.
  const std::vector<core::Message> messages = co_await std::move(collecting);
  core::json::Writer writer;
  core::json::write_json(writer, messages);
  co_return RawJson::from_writer(writer.take());
}

boost::asio::awaitable<CommandOutcome> report(Client client, chat::ReportDraft draft) {
  // The draft is given away here, as nothing reads it after sending. On success the page gets
  // null.
  auto sending = chat::report_send(*client, std::move(draft));
  co_return null_or_failure(co_await std::move(sending));
}

// A change on one person or one chat, answering null.
template <class Args>
void changing(HandlerSet& handlers, ShellContext& context, Change change) {
  // `Args` fixes both the command and, through `id_of`, which id is used. The pointer is captured
  // by value because the handler runs long after this function has returned.
  add_command<Args>(handlers, with_client(context, [change](Client client, Args args) {
                      return answer_null(std::move(client), change, id_of(args));
                    }));
}

template <class Args>
void listing(HandlerSet& handlers, ShellContext& context, ListJson list) {
  // The arguments are left unnamed because a list command takes none; `Args` only selects the
  // command.
  add_command<Args>(handlers, with_client(context, [list](Client client, Args) {
                      return answer_list(std::move(client), list);
                    }));
}

}  // namespace

std::vector<CommandEntry> safety_command_rows() {
  using namespace arg_rules;
  // Every row below runs as a task and needs the core state, so they share this one list.
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ReportSendArgs>(Runs::task, core_state, {rec("draft", "ReportDraft")}),
      command_row<ReportPreviewArgs>(Runs::task, core_state, {rec("draft", "ReportDraft")}),
      command_row<ChatAcceptRequestArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatDeclineRequestArgs>(Runs::task, core_state, {conv()}),
      command_row<PeopleBlockArgs>(Runs::task, core_state, {uuid("userId")}),
      command_row<PeopleUnblockArgs>(Runs::task, core_state, {uuid("userId")}),
      command_row<PeopleBlocksArgs>(Runs::task, core_state, {}),
      command_row<PeopleAddContactArgs>(Runs::task, core_state, {uuid("userId")}),
      command_row<PeopleRemoveContactArgs>(Runs::task, core_state, {uuid("userId")}),
      command_row<PeopleContactsArgs>(Runs::task, core_state, {}),
      command_row<PeopleMyLinkArgs>(Runs::task, core_state, {}),
      command_row<PeopleMyLinkQrArgs>(Runs::task, core_state, {}),
      command_row<PeopleFindArgs>(Runs::task, core_state, {text("query")}),
  };
}

HandlerSet safety_command_handlers(ShellContext& context) {
  HandlerSet h;
  // The template argument and the function are paired by hand. All these functions have the same
  // signature, so the compiler would not notice block and unblock being swapped.
  changing<PeopleAddContactArgs>(h, context, &chat::people_add_contact);
  changing<PeopleRemoveContactArgs>(h, context, &chat::people_remove_contact);
  changing<PeopleBlockArgs>(h, context, &chat::people_block);
  changing<PeopleUnblockArgs>(h, context, &chat::people_unblock);
  changing<ChatAcceptRequestArgs>(h, context, &chat::chat_accept_request);
  changing<ChatDeclineRequestArgs>(h, context, &chat::chat_decline_request);
  listing<PeopleContactsArgs>(h, context, &chat::people_contacts_json);
  listing<PeopleBlocksArgs>(h, context, &chat::people_blocks_json);
  add_command<PeopleMyLinkArgs>(h, with_client(context, [](Client client, PeopleMyLinkArgs) {
                                  return my_link(std::move(client));
                                }));
  add_command<PeopleMyLinkQrArgs>(h, with_client(context, [](Client client, PeopleMyLinkQrArgs) {
                                    return my_link_qr(std::move(client));
                                  }));
  add_command<PeopleFindArgs>(h, with_client(context, [](Client client, PeopleFindArgs args) {
                                return find(std::move(client), std::move(args.query));
                              }));
  // Preview and send take the same kind of draft, but each call brings its own: nothing is kept
  // from a preview for a later send.
  add_command<ReportPreviewArgs>(h, with_client(context, [](Client client, ReportPreviewArgs args) {
                                   return preview(std::move(client), std::move(args.draft));
                                 }));
  add_command<ReportSendArgs>(h, with_client(context, [](Client client, ReportSendArgs args) {
                                return report(std::move(client), std::move(args.draft));
                              }));
  return h;
}

}  // namespace zelto::desktop
