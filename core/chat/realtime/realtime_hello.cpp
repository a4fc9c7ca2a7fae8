/*
 * Copies the hello's fields into the chat state and only then emits both events, all in one
 * callback, so no other lock holder gets between state and events.
 */
#include "core/chat/realtime/realtime_hello.hpp"

#include "core/chat/client/core_client.hpp"

namespace zelto::chat {

void chat_apply_hello(CoreClient& client, const core::Hello& hello) {
  client.chat().with([&](ChatState& state) {
    state.me_id = hello.user_id;
    state.realtime_session_id = hello.session_id;
    state.edit_window_seconds = hello.edit_window_seconds;
    chat_emit_client_event(client, events::Online{hello.online_user_ids});
    chat_emit_client_event(client, events::Limits{hello.edit_window_seconds});
  });
}

}  // namespace zelto::chat
