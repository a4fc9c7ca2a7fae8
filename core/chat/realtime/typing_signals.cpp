#include "core/chat/realtime/typing_signals.hpp"

#include <chrono>
#include <iterator>
#include <utility>

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {
namespace {

constexpr std::chrono::seconds typing_interval{3};

// Whether the chat takes no typing signals of the user. Under the core lock.
bool signals_unwanted(const ChatState& state, const Uuid& conversation_id) {
  auto row = state.list.conversations.find(conversation_id);
  if (row == state.list.conversations.end()) return false;
  const core::ConversationSummary& summary = row->second;
  if (summary.kind == core::ConversationKind::saved) return true;
  return state.me_id && summary.request && summary.request->by_user_id != *state.me_id;
}

}  // namespace

boost::asio::awaitable<void> chat_typing_notify(CoreClient& client, Uuid conversation_id,
                                                core::TypingAction action) {
  // The server knows no other action: a newer page's one goes out as typing.
  if (action == core::TypingAction::other) action = core::TypingAction::typing;
  const auto now = client.session().clock().steady_now();

  const bool hand_on = client.chat().with([&](ChatState& state) {
    if (signals_unwanted(state, conversation_id)) return false;
    auto& stamps = state.typing.sent;
    if (action == core::TypingAction::cancel) {
      for (auto it = stamps.begin(); it != stamps.end();) {
        it = it->first.conversation_id == conversation_id ? stamps.erase(it) : std::next(it);
      }
      return true;
    }
    const TypingKey key{conversation_id, action};
    if (auto stamp = stamps.find(key); stamp != stamps.end()) {
      if (now < stamp->second || now - stamp->second < typing_interval) return false;
    }
    // Stamped before the hand-over: a signal dropped while offline still holds the next back.
    stamps.insert_or_assign(key, now);
    return true;
  });
  if (!hand_on) co_return;

  TypingItem item{conversation_id, action};
  co_await client.typing_sender_slot().offer(std::move(item));
}

}  // namespace zelto::chat
