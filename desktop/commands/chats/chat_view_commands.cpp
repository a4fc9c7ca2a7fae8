/*
 * Registers and runs the commands of an open chat, from opening and paging to jumps, pins, shared
 * items and details. A row describes a command's arguments for checking, and the handler receives
 * them as a typed struct and passes the members to a coroutine. The coroutine owns the client,
 * awaits one core operation and answers null, a value or the failure. Argument names and choice
 * words appear both in the rows and in chat_args.hpp, so the two have to change together.
 */
#include "desktop/commands/chats/chat_view_commands.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/details_load.hpp"
#include "core/chat/timeline/chat_close.hpp"
#include "core/chat/timeline/chat_open.hpp"
#include "core/chat/timeline/pinned_messages_list.hpp"
#include "core/chat/timeline/shared_items.hpp"
#include "core/chat/timeline/timeline_jump.hpp"
#include "core/chat/timeline/timeline_pages.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/shared_kind.hpp"
#include "desktop/commands/chats/chat_args.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = std::shared_ptr<chat::CoreClient>;
using chat::Uuid;

// The client reference travels with the coroutine, so the client outlives the work.
boost::asio::awaitable<CommandOutcome> open(Client client, Uuid conversation_id) {
  auto opening = chat::chat_open(*client, conversation_id);
  co_return null_or_failure(co_await std::move(opening));
}

boost::asio::awaitable<CommandOutcome> close(Client client) {
  // Closing happens at once and reports nothing, so this coroutine never suspends on the core and
  // answers null.
  chat::chat_close(*client);
  co_return nlohmann::json(nullptr);
}

// Success says only that the older page has been loaded; the messages are not in the reply.
// load_newer and load_latest answer in the same way.
boost::asio::awaitable<CommandOutcome> load_older(Client client, Uuid conversation_id) {
  auto loading = chat::chat_load_older_page(*client, conversation_id);
  co_return null_or_failure(co_await std::move(loading));
}

boost::asio::awaitable<CommandOutcome> load_newer(Client client, Uuid conversation_id) {
  auto loading = chat::chat_load_newer_page(*client, conversation_id);
  co_return null_or_failure(co_await std::move(loading));
}

boost::asio::awaitable<CommandOutcome> load_latest(Client client, Uuid conversation_id) {
  auto loading = chat::chat_load_latest(*client, conversation_id);
  co_return null_or_failure(co_await std::move(loading));
}

boost::asio::awaitable<CommandOutcome> jump_to(Client client, Uuid conversation_id,
                                               std::int64_t seq) {
  auto jumping = chat::chat_jump_to(*client, conversation_id, seq);
  auto found = co_await std::move(jumping);
  // Here success carries a value that the page needs, which null_or_failure would not pass on, so
  // the two outcomes are handled separately.
  if (!found) co_return command_failure(found.error());
  co_return nlohmann::json(*found);
}

boost::asio::awaitable<CommandOutcome> pins(Client client, Uuid conversation_id) {
  auto listing = chat::chat_pins(*client, conversation_id);
  auto listed = co_await std::move(listing);
  if (!listed) co_return command_failure(listed.error());
  // to_json writes the list as finished JSON text, and RawJson carries that text on without
  // parsing it into an nlohmann value.
  co_return RawJson::from_writer(core::json::to_json(*listed));
}

// `ids` is owned by the coroutine and moved into the core call, so it must not be read after that
// line.
boost::asio::awaitable<CommandOutcome> load_details(Client client, std::vector<Uuid> ids) {
  auto loading = chat::chat_load_details(*client, std::move(ids));
  co_return null_or_failure(co_await std::move(loading));
}

boost::asio::awaitable<CommandOutcome> shared(Client client, Uuid conversation_id,
                                              core::SharedKind kind,
                                              std::optional<std::int64_t> before_seq) {
  // `before_seq` goes through as given: empty when the page set no bound, otherwise the number it
  // sent.
  auto listing = chat::chat_shared(*client, conversation_id, kind, before_seq);
  auto page = co_await std::move(listing);
  if (!page) co_return command_failure(page.error());
  co_return RawJson::from_writer(core::json::to_json(*page));
}

// Commands that take the chat's id alone.
template <class Args, class Work>
void on_chat(HandlerSet& handlers, ShellContext& context, Work work) {
  // The caller names Args, which picks the command, and Work is deduced. Args must have a
  // `conversation_id` member: on_chat<ChatPinsArgs>(h, context, pins), for example, registers
  // chat_pins and later calls pins(client, args.conversation_id).
  add_command<Args>(handlers, with_client(context, [work](Client client, Args args) {
                      return work(std::move(client), args.conversation_id);
                    }));
}

}  // namespace

std::vector<CommandEntry> chat_view_command_rows() {
  using namespace arg_rules;
  // Every row below needs the core, so the list is written once and given to each.
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<ChatOpenArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatCloseArgs>(Runs::task, core_state, {}),
      command_row<ChatLoadOlderArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatLoadNewerArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatLoadLatestArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatJumpToArgs>(Runs::task, core_state, {conv(), req("seq", ArgType::integer)}),
      command_row<ChatSharedArgs>(Runs::task, core_state,
                                  {conv(), pick("kind", {"media", "files", "voice", "links"}),
                                   opt("beforeSeq", ArgType::integer)}),
      command_row<ChatPinsArgs>(Runs::task, core_state, {conv()}),
      command_row<ChatLoadDetailsArgs>(Runs::task, core_state,
                                       {req("conversationIds", ArgType::uuid_list)}),
  };
}

HandlerSet chat_view_command_handlers(ShellContext& context) {
  // A command added here also needs its row in chat_view_command_rows, since the two lists are
  // built separately.
  HandlerSet h;
  on_chat<ChatOpenArgs>(h, context, open);
  // ChatCloseArgs has no conversation id, so on_chat would not compile for it.
  add_command<ChatCloseArgs>(
      h, with_client(context, [](Client client, ChatCloseArgs) { return close(client); }));
  on_chat<ChatLoadOlderArgs>(h, context, load_older);
  on_chat<ChatLoadNewerArgs>(h, context, load_newer);
  on_chat<ChatLoadLatestArgs>(h, context, load_latest);
  // The jump needs `seq` besides the id, so it is added directly. The client is moved into the
  // coroutine, which from then on keeps it alive.
  add_command<ChatJumpToArgs>(h, with_client(context, [](Client client, ChatJumpToArgs args) {
                                return jump_to(std::move(client), args.conversation_id, args.seq);
                              }));
  on_chat<ChatPinsArgs>(h, context, pins);
  add_command<ChatLoadDetailsArgs>(
      h, with_client(context, [](Client client, ChatLoadDetailsArgs args) {
        // The struct belongs to this lambda, so its list can be moved into the coroutine without a
        // copy.
        return load_details(std::move(client), std::move(args.conversation_ids));
      }));
  add_command<ChatSharedArgs>(h, with_client(context, [](Client client, ChatSharedArgs args) {
                                // `kind` arrives as an enum value already, so no word is looked up
                                // here and no fallback is chosen.
                                return shared(std::move(client), args.conversation_id, args.kind,
                                              args.before_seq);
                              }));
  return h;
}

}  // namespace zelto::desktop
