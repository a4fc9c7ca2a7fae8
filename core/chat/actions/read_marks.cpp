/*
 * Sends the user's read position to the server and mirrors it locally once accepted. One look at
 * the state under the lock decides whether a request is needed, and the request itself runs with
 * the lock released. The row is therefore looked up again afterwards instead of being kept across
 * the wait.
 */
#include "core/chat/actions/read_marks.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/chat/apply/read_apply.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

// Whether the server has to hear of the mark. Under the core lock.
bool server_must_hear(const ChatState& state, const Uuid& conversation_id, std::int64_t seq) {
  auto row = state.list.conversations.find(conversation_id);
  // A chat without a row has no known position to compare with, so the mark is sent.
  if (row == state.list.conversations.end()) return true;
  const core::ConversationSummary& summary = row->second;
  // With last_read_seq 10, seq 11 counts as a move, while seq 10 counts only if the chat is marked
  // unread.
  const bool moves = summary.last_read_seq < seq || summary.settings.marked_unread;
  // A request someone else made stays unread on their side until the user accepts it.
  const bool own_or_no_request =
      !state.me_id || !summary.request || summary.request->by_user_id == *state.me_id;
  return moves && own_or_no_request;
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> chat_mark_read(CoreClient& client,
                                                              Uuid conversation_id,
                                                              std::int64_t seq) {
  const bool tell = client.chat().with(
      [&](const ChatState& state) { return server_must_hear(state, conversation_id, seq); });
  if (!tell) co_return core::CoreResult<void>{};

  const std::string path = "v1/conversations/" + conversation_id.to_string() + "/read";
  std::string body = R"({"seq":)" + std::to_string(seq) + "}";
  auto sent =
      co_await core::chat_authorized_call<void>(client.session(), "POST", path, std::move(body));
  if (!sent) co_return sent;

  client.chat().with([&](ChatState& state) {
    auto row = state.list.conversations.find(conversation_id);
    // Cleared here because chat_apply_read leaves this flag alone and emits a conversation event
    // only when the position rises; a mark at 10 on a chat already read to 10 would otherwise stay
    // flagged.
    if (row == state.list.conversations.end() || !row->second.settings.marked_unread) return;
    row->second.settings.marked_unread = false;
    chat_emit_client_event(client, events::Conversation{row->second});
  });

  const std::optional<Uuid> me =
      client.chat().with([](const ChatState& state) { return state.me_id; });
  if (me) chat_apply_read(client, conversation_id, *me, seq);
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
