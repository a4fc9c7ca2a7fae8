#include "core/chat/timeline/chat_open.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/log.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/encryption/chat_encryption.hpp"
#include "core/chat/list/chat_details.hpp"
#include "core/chat/timeline/pinned_messages_load.hpp"
#include "core/chat/timeline/timeline_pages.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

// Shows what the chat state holds for the chat; true when a timeline was kept.
bool show_kept(CoreClient& client, ChatState& state, const Uuid& conversation_id) {
  state.timelines.open(conversation_id);

  chat_emit_messages_of_chat(client, state.outbox, conversation_id);

  std::optional<events::Messages> shown = state.timelines.shown(conversation_id);
  if (!shown) return false;
  chat_emit_client_event(client, std::move(*shown));
  // Details without a timeline wait for the server's: the page has nothing to put them beside.
  if (const auto details = state.list.details.find(conversation_id);
      details != state.list.details.end()) {
    chat_emit_client_event(client, events::Details{details->second});
  }
  return true;
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_open(CoreClient& client, Uuid conversation_id) {
  // Encrypted texts journaled before a restart join the outbox before the outbox is shown. A
  // chat whose encryption cannot be told is taken as not encrypted here.
  auto knowing = chat_known_encrypted(client, conversation_id);
  const core::CoreResult<bool> encrypted = co_await std::move(knowing);
  if (encrypted && *encrypted) {
    auto showing = client.ports().e2e->show_journaled(client);
    co_await std::move(showing);
  }

  const bool kept = client.chat().with(
      [&](ChatState& state) { return show_kept(client, state, conversation_id); });
  const bool was_stale = client.chat().with(
      [&](ChatState& state) { return state.timelines.take_stale(conversation_id); });

  if (!kept || was_stale) {
    auto loading = chat_load_page(client, conversation_id);
    auto loaded = co_await std::move(loading);
    if (!loaded) {
      if (was_stale) {
        client.chat().with([&](ChatState& state) { state.timelines.mark_stale(conversation_id); });
      }
      co_return loaded;
    }
  }

  auto refreshing = chat_refresh_details(client, conversation_id);
  auto refreshed = co_await std::move(refreshing);
  if (!refreshed) co_return refreshed;

  auto pinning = chat_load_pins(client, conversation_id);
  auto pinned = co_await std::move(pinning);
  if (!pinned) {
    core::log::info(log_target, "could not load pinned messages",
                    {{"code", core::err_code(pinned.error())}});
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
