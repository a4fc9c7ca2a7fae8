#include "desktop/commands/safety_commands.hpp"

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

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;
using Change = boost::asio::awaitable<core::CoreResult<void>> (*)(chat::CoreClient&, Uuid);
using ListJson = std::optional<std::string> (*)(chat::CoreClient&);

// The client reference travels with each coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> answer_null(Client client, Change change, Uuid id) {
  auto changing = change(*client, id);
  co_return null_or_failure(co_await std::move(changing));
}

boost::asio::awaitable<CommandOutcome> answer_list(Client client, ListJson list) {
  std::optional<std::string> held = list(*client);
  if (!held) co_return nlohmann::json(nullptr);
  co_return RawJson::from_writer(std::move(*held));
}

boost::asio::awaitable<CommandOutcome> my_link(Client client) {
  auto building = chat::my_link_build(*client);
  std::optional<std::string> link = co_await std::move(building);
  if (!link) co_return nlohmann::json(nullptr);
  co_return nlohmann::json(std::move(*link));
}

boost::asio::awaitable<CommandOutcome> my_link_qr(Client client) {
  auto drawing = chat::people_my_link_qr(*client);
  auto image = co_await std::move(drawing);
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
  auto collecting = chat::report_collect_messages(*client, draft);
  const std::vector<core::Message> messages = co_await std::move(collecting);
  core::json::Writer writer;
  core::json::write_json(writer, messages);
  co_return RawJson::from_writer(writer.take());
}

boost::asio::awaitable<CommandOutcome> report(Client client, chat::ReportDraft draft) {
  auto sending = chat::report_send(*client, std::move(draft));
  co_return null_or_failure(co_await std::move(sending));
}

// The draft is read by its own reader; one that does not read is refused before any work.
template <class Work>
CommandBody with_draft(ShellContext& context, Work work) {
  return with_client_call(context, [work](Client client, const CommandCall& call) {
    auto draft = read_record_arg<chat::ReportDraft>(call, "draft", chat::report_draft_read);
    if (!draft) return ClientWork(core::fail(std::move(draft).error()));
    return ClientWork(work(std::move(client), std::move(draft).value()));
  });
}

// The dispatcher has read every plain argument against the command table, so it is there.
CommandBody changing(ShellContext& context, std::string_view key, Change change) {
  return with_client_call(context, [key, change](Client client, const CommandCall& call) {
    return ClientWork(answer_null(std::move(client), change, call.args.uuid(key).value_or(Uuid{})));
  });
}

CommandBody listing(ShellContext& context, ListJson list) {
  return with_client_call(context, [list](Client client, const CommandCall&) {
    return ClientWork(answer_list(std::move(client), list));
  });
}

}  // namespace

HandlerSet safety_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["people_add_contact"] = changing(context, "userId", &chat::people_add_contact);
  handlers["people_remove_contact"] = changing(context, "userId", &chat::people_remove_contact);
  handlers["people_block"] = changing(context, "userId", &chat::people_block);
  handlers["people_unblock"] = changing(context, "userId", &chat::people_unblock);
  handlers["chat_accept_request"] = changing(context, "conversationId", &chat::chat_accept_request);
  handlers["chat_decline_request"] =
      changing(context, "conversationId", &chat::chat_decline_request);
  handlers["people_contacts"] = listing(context, &chat::people_contacts_json);
  handlers["people_blocks"] = listing(context, &chat::people_blocks_json);
  handlers["people_my_link"] = with_client_call(context, [](Client client, const CommandCall&) {
    return ClientWork(my_link(std::move(client)));
  });
  handlers["people_my_link_qr"] = with_client_call(context, [](Client client, const CommandCall&) {
    return ClientWork(my_link_qr(std::move(client)));
  });
  handlers["people_find"] = with_client_call(context, [](Client client, const CommandCall& call) {
    return ClientWork(find(std::move(client), call.args.text("query").value_or("")));
  });
  handlers["report_preview"] = with_draft(context, &preview);
  handlers["report_send"] = with_draft(context, &report);
  return handlers;
}

}  // namespace zelto::desktop
