/*
 * Runs the commands of an open chat: opening and closing it, paging through its timeline, jumping
 * to a message, and listing pins, shared items and details. Handlers read their values by name
 * from the untyped arguments, then start a coroutine that owns the client and awaits one core
 * operation. Operations that only change the core's state answer null or a failure; the jump, the
 * pins and the shared items answer a value. The helpers that read arguments have fallbacks, but
 * they count on the dispatcher having checked the arguments first.
 */
#include "desktop/commands/chat_view_commands.hpp"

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
#include "desktop/commands/client_command.hpp"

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
  // Closing is a plain call with nothing to await or test, so the answer is null.
  chat::chat_close(*client);
  co_return nlohmann::json(nullptr);
}

// The loaded page is not part of the answer: success is just null. The newer and latest loads
// below follow the same pattern.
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
  // A successful jump has a value for the page, so the failure is split off by hand here instead
  // of through null_or_failure.
  if (!found) co_return command_failure(found.error());
  co_return nlohmann::json(*found);
}

boost::asio::awaitable<CommandOutcome> pins(Client client, Uuid conversation_id) {
  auto listing = chat::chat_pins(*client, conversation_id);
  auto listed = co_await std::move(listing);
  if (!listed) co_return command_failure(listed.error());
  // The list is written straight to JSON text and passed on as raw text, without building an
  // nlohmann value first.
  co_return RawJson::from_writer(core::json::to_json(*listed));
}

// The ids are taken by value, so the coroutine's frame owns them and they do not depend on the
// caller's arguments.
boost::asio::awaitable<CommandOutcome> load_details(Client client, std::vector<Uuid> ids) {
  auto loading = chat::chat_load_details(*client, std::move(ids));
  co_return null_or_failure(co_await std::move(loading));
}

boost::asio::awaitable<CommandOutcome> shared(Client client, Uuid conversation_id,
                                              core::SharedKind kind,
                                              std::optional<std::int64_t> before_seq) {
  // An empty `before_seq` is handed on empty, which leaves the starting point to chat_shared.
  auto listing = chat::chat_shared(*client, conversation_id, kind, before_seq);
  auto page = co_await std::move(listing);
  if (!page) co_return command_failure(page.error());
  co_return RawJson::from_writer(core::json::to_json(*page));
}

// The dispatcher has read every argument against the command table, so the values are there.
Uuid conversation_of(const Arguments& args) { return args.uuid("conversationId").value_or(Uuid{}); }

// Reads a list of ids, keeping order and duplicates. A missing key or a value that is not an array
// gives an empty list, and text that does not parse is left out: one valid id followed by "abc"
// yields one id.
std::vector<Uuid> uuids_of(const Arguments& args, std::string_view key) {
  std::vector<Uuid> ids;
  if (const auto* values = args.find(key); values && values->is_array()) {
    for (const auto& value : *values) {
      // get<std::string>() throws for an element that is not a string, so this relies on the
      // dispatcher's check of the list.
      if (auto id = Uuid::parse(value.get<std::string>())) ids.push_back(*id);
    }
  }
  return ids;
}

core::SharedKind shared_kind_of(const Arguments& args) {
  const std::optional<std::string> word = args.text("kind");
  // Both a missing word and one that shared_kind_from_name does not know end as media, so the
  // caller gets a usable kind in either case.
  if (!word) return core::SharedKind::media;
  return core::shared_kind_from_name(*word).value_or(core::SharedKind::media);
}

// Commands that take the chat's id alone.
template <class Work>
CommandBody on_chat(ShellContext& context, Work work) {
  // `work` is copied into the closure, so the handler does not depend on this call's lifetime. A
  // function fits if it takes the client and one conversation id, as open, the three loads and
  // pins do.
  return with_client_args(context, [work](Client client, const Arguments& args) {
    return work(std::move(client), conversation_of(args));
  });
}

}  // namespace

HandlerSet chat_view_command_handlers(ShellContext& context) {
  HandlerSet handlers;
  handlers["chat_open"] = on_chat(context, open);
  // Closing names no chat, so it cannot go through on_chat, which passes a conversation id.
  handlers["chat_close"] =
      with_client_args(context, [](Client client, const Arguments&) { return close(client); });
  handlers["chat_load_older"] = on_chat(context, load_older);
  handlers["chat_load_newer"] = on_chat(context, load_newer);
  handlers["chat_load_latest"] = on_chat(context, load_latest);
  handlers["chat_jump_to"] = with_client_args(context, [](Client client, const Arguments& args) {
    // A missing `seq` would become 0 here, whereas `beforeSeq` in chat_shared below stays empty
    // when it is missing.
    return jump_to(std::move(client), conversation_of(args), args.integer("seq").value_or(0));
  });
  handlers["chat_pins"] = on_chat(context, pins);
  handlers["chat_load_details"] =
      with_client_args(context, [](Client client, const Arguments& args) {
        // The list is built before the coroutine starts, so nothing in it refers to `args`
        // afterwards.
        return load_details(std::move(client), uuids_of(args, "conversationIds"));
      });
  handlers["chat_shared"] = with_client_args(context, [](Client client, const Arguments& args) {
    return shared(std::move(client), conversation_of(args), shared_kind_of(args),
                  args.integer("beforeSeq"));
  });
  return handlers;
}

}  // namespace zelto::desktop
