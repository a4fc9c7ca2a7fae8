#include "core/e2e/journaled_messages_show.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/group_chat_lookup.hpp"

namespace zelto::e2e {

namespace {

struct JournaledText {
  core::Uuid chat_id;
  core::Uuid client_msg_id;
  std::string text;
  std::optional<core::Uuid> reply_to_id;
};

// The journal's texts, oldest first; none when the journal could not be read.
boost::asio::awaitable<std::optional<std::vector<JournaledText>>> read_journal(E2eEngine& engine) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return std::nullopt;
  auto rows = chat_e2e::client_outbox_messages(state->client);
  if (!rows.ok()) co_return std::nullopt;

  std::vector<JournaledText> texts;
  for (const auto& [group_id, client_msg_text] : rows.value()) {
    auto chat = e2e_chat_of_group(state->client, group_id);
    if (!chat) co_return std::nullopt;
    if (!*chat) continue;
    // A wiping buffer: the plaintext is zeroed as it goes, whatever the outcome.
    auto plaintext = chat_e2e::client_outbox_plaintext(state->client, client_msg_text);
    if (!plaintext.ok()) co_return std::nullopt;
    if (!plaintext.value()) continue;
    const std::optional<core::Uuid> client_msg_id = core::Uuid::parse(client_msg_text);
    if (!client_msg_id) continue;
    auto payload = chat_e2e::payload_decode(*plaintext.value());
    if (!payload.ok()) continue;
    const auto* text = std::get_if<chat_e2e::TextBody>(&payload.value().b);
    if (!text) continue;
    JournaledText shown{**chat, *client_msg_id, text->text, std::nullopt};
    if (text->reply) shown.reply_to_id = core::Uuid::from_bytes(*text->reply);
    texts.push_back(std::move(shown));
  }
  co_return texts;
}

chat::OutboxEntry waiting_entry(JournaledText text) {
  chat::OutboxEntry entry;
  entry.client_msg_id = text.client_msg_id;
  entry.conversation_id = text.chat_id;
  entry.body = std::move(text.text);
  entry.reply_to_id = text.reply_to_id;
  entry.no_preview = true;
  entry.state = chat::OutboxWaiting{};
  return entry;
}

}  // namespace

boost::asio::awaitable<void> e2e_show_journaled_messages(chat::CoreClient& client,
                                                         std::shared_ptr<E2eEngine> engine,
                                                         std::atomic<bool>& shown) {
  if (shown) co_return;
  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return;
  auto reading = read_journal(*engine);
  std::optional<std::vector<JournaledText>> texts = co_await std::move(reading);
  if (!texts) co_return;
  // Of two calls at once (a pass and a chat's opening) only the first to get here adds entries.
  if (shown.exchange(true) || texts->empty()) co_return;

  client.chat().with([&](chat::ChatState& state) {
    std::set<core::Uuid> changed_chats;
    for (JournaledText& text : *texts) {
      const core::Uuid chat_id = text.chat_id;
      // The page may have sent it again meanwhile, under the same id, in any chat.
      if (state.outbox.add(waiting_entry(std::move(text)))) changed_chats.insert(chat_id);
    }
    for (const core::Uuid& chat_id : changed_chats) {
      chat::chat_emit_messages_of_chat(client, state.outbox, chat_id);
    }
  });
}

}  // namespace zelto::e2e
