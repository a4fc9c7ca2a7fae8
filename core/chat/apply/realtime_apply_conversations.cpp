// Server events about conversation rows and what hangs off them: the row's last message and
// membership, read marks, settings, drafts, threads, scheduled messages and typing.

#include <boost/asio/co_spawn.hpp>
#include <optional>
#include <utility>

#include "core/chat/apply/read_apply.hpp"
#include "core/chat/apply/realtime_apply_branches.hpp"
#include "core/chat/apply/thread_state_apply.hpp"
#include "core/chat/list/chat_details.hpp"
#include "core/chat/list/chat_forget.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/list/settings_apply.hpp"

namespace zelto::chat::realtime {

namespace {

// The row takes the event's last message (none for null) and the time it names, else the
// message's own time.
void patch_last_message(CoreClient& client, const core::ConversationUpdatedData& data) {
  client.chat().with([&](ChatState& state) {
    auto row = state.list.conversations.find(data.conversation_id);
    if (row == state.list.conversations.end()) return;
    core::ConversationSummary& summary = row->second;
    const std::optional<core::Message>& message = data.last_message.value;
    if (data.last_message_at.value) {
      summary.last_message_at = data.last_message_at.value;
    } else if (message) {
      summary.last_message_at = message->created_at;
    } else {
      summary.last_message_at.reset();
    }
    summary.last_message = message;
    chat_emit_client_event(client, events::Conversation{summary});
  });
}

}  // namespace

Branch apply(Client client, core::ConversationUpdatedData data) {
  if (data.removed) {
    if (data.deleted) {
      auto deleting = client->ports().history->delete_local_history(*client, data.conversation_id);
      co_await std::move(deleting);
    }
    auto forgetting = chat_forget_conversation(*client, data.conversation_id);
    co_await std::move(forgetting);
    co_return;
  }
  if (!data.last_message.absent()) {
    patch_last_message(*client, data);
    co_return;
  }

  const bool details_held = client->chat().with(
      [&](const ChatState& state) { return state.list.details.contains(data.conversation_id); });
  auto refreshing = chat_refresh_list(*client);
  const core::CoreResult<void> listed = co_await std::move(refreshing);
  log_failure(listed, "could not refresh the chat list");
  if (details_held) {
    auto fetching = chat_refresh_details(*client, data.conversation_id);
    const core::CoreResult<void> fetched = co_await std::move(fetching);
    log_failure(fetched, "could not refresh conversation details");
  }
  // Membership may have changed: departed members' devices leave an encrypted group.
  if (auto owner = client->weak_self().lock()) {
    client->ports().e2e->members_changed(std::move(owner), data.conversation_id, false);
  }
}

Branch apply(Client client, core::ConversationReadData data) {
  chat_apply_read(*client, data.conversation_id, data.user_id, data.seq);
  co_return;
}

Branch apply(Client client, core::SettingsData data) {
  chat_apply_settings(*client, data.conversation_id, data.settings);
  co_return;
}

Branch apply(Client client, core::DraftData data) {
  CoreClient& core = *client;
  core.chat().with([&](ChatState& state) {
    const bool own = state.realtime_session_id && *state.realtime_session_id == data.session_id;
    // Our own save comes back as an echo; the state already holds it.
    if (own && data.draft) return;
    const Uuid key = data.thread_root_id.value_or(data.conversation_id);
    ++state.list.draft_generations[key];

    if (data.thread_root_id) {
      if (state.threads.open_thread && state.threads.open_thread->root.id == *data.thread_root_id) {
        state.threads.open_thread->draft = data.draft;
      }
    } else if (auto row = state.list.conversations.find(data.conversation_id);
               row != state.list.conversations.end()) {
      row->second.draft = data.draft;
      chat_emit_client_event(core, events::Conversation{row->second});
    }
    if (!own) {
      chat_emit_client_event(
          core, events::DraftFromElsewhere{data.conversation_id, data.thread_root_id, data.draft});
    }
  });
  co_return;
}

Branch apply(Client client, core::ThreadReadData data) {
  thread_apply_state(*client, data.conversation_id, data.root_id, std::nullopt, data.seq);
  co_return;
}

Branch apply(Client client, core::ThreadFollowData data) {
  thread_apply_state(*client, data.conversation_id, data.root_id, data.following, std::nullopt);
  co_return;
}

Branch apply(Client client, core::ScheduledUpdated event) {
  const core::ScheduledMessage& message = event.message;
  // A held message is no failure to tell of; the reload takes it out of its list.
  if (!message.hold && message.status == core::ScheduledStatus::failed) {
    chat_emit_client_event(*client,
                           events::ScheduledFailed{message.conversation_id, message.failure_code});
  }
  auto reloading = client->ports().scheduled->reload_scheduled(*client, std::move(event.message));
  co_await std::move(reloading);
}

Branch apply(Client client, core::TypingData data) {
  const std::optional<Uuid> me =
      client->chat().with([](const ChatState& state) { return state.me_id; });
  // The user typing on another of their devices.
  if (me && *me == data.user_id) co_return;
  // The page shows an action it does not know as typing.
  const core::TypingAction action =
      data.action == core::TypingAction::other ? core::TypingAction::typing : data.action;
  chat_emit_client_event(*client, events::Typing{data.conversation_id, data.user_id, action});
}

}  // namespace zelto::chat::realtime
