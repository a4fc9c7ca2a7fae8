/*
 * Sends a thread's follow flag or read position to the server and mirrors it locally once the
 * server has accepted it. Both calls build a path and a one-field body, await the authorized
 * request and return a failure before any local change. Marking as read looks at the open thread
 * first, to learn whether a request is needed and which chat to update.
 */
#include "core/chat/threads/thread_follow.hpp"

#include <optional>
#include <string>
#include <utility>

#include "core/chat/apply/thread_state_apply.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {
namespace {

std::string thread_path(const Uuid& root_id, std::string_view action) {
  return "v1/messages/" + root_id.to_string() + "/thread/" + std::string(action);
}

// A template, so that the bool of a follow and the integer of a read position are both written
// with their own JSON type.
template <class T>
std::string one_field_body(std::string_view key, const T& value) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field(key, value);
  writer.end_object();
  return writer.take();
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> chat_follow_thread(CoreClient& client,
                                                                  Uuid conversation_id,
                                                                  Uuid root_id, bool following) {
  // The call keeps a view of its path, so the path lives here.
  const std::string path = thread_path(root_id, "follow");
  auto calling = core::chat_authorized_call<void>(client.session(), "PUT", path,
                                                  one_field_body("following", following));
  auto sent = co_await std::move(calling);
  if (!sent) co_return sent;
  // The empty last argument means that no read position comes with this change; chat_read_thread
  // leaves out the follow flag in the same way.
  thread_apply_state(client, conversation_id, root_id, following, std::nullopt);
  co_return sent;
}

boost::asio::awaitable<core::CoreResult<void>> chat_read_thread(CoreClient& client, Uuid root_id,
                                                                std::int64_t seq) {
  struct Look {
    bool read_already = false;
    std::optional<Uuid> open_chat;  // the chat of the open thread, when it is this one
  };
  // The answer is copied out of the state, so no reference into it is held across the co_await.
  // The chat id taken here still serves if the thread is closed while the request runs.
  const Look look = client.chat().with([&](const ChatState& state) {
    const std::optional<OpenThread>& thread = state.threads.open_thread;
    if (!thread || thread->root.id != root_id) return Look{};
    // With read_seq at 40, a call for 40 or 35 ends here and one for 41 is sent, so the position
    // never moves back through the open thread.
    if (seq <= thread->read_seq) return Look{true, std::nullopt};
    return Look{false, thread->root.conversation_id};
  });
  if (look.read_already) co_return core::CoreResult<void>{};

  const std::string path = thread_path(root_id, "read");
  auto calling =
      core::chat_authorized_call<void>(client.session(), "POST", path, one_field_body("seq", seq));
  auto sent = co_await std::move(calling);
  if (!sent) co_return sent;
  if (look.open_chat) thread_apply_state(client, *look.open_chat, root_id, std::nullopt, seq);
  co_return sent;
}

}  // namespace zelto::chat
