// Server events about people and the account: presence, changed users and usernames, the
// client policy and limits, and the notices that an account-wide list changed.

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/chat/apply/realtime_apply_branches.hpp"
#include "core/chat/client/client_policy_apply.hpp"
#include "core/chat/folders/folders_load.hpp"
#include "core/chat/list/spaces_list.hpp"
#include "core/session/account_session.hpp"

namespace zelto::chat::realtime {

namespace {

// The signed-in person's record inside the auth state, when there is one.
core::Me* signed_in_me(core::AuthState& auth) {
  // A person who still has to change their password is signed in as far as the record goes, so
  // both states yield one. The pointer leads into the auth state itself: use it only while the
  // session lock is held and the state is not replaced.
  if (auto* in = std::get_if<core::AuthState::SignedIn>(&auth.value)) return &in->me;
  if (auto* changing = std::get_if<core::AuthState::MustChangePassword>(&auth.value)) {
    return &changing->me;
  }
  return nullptr;
}

// Changes the signed-in person's record when it is `user_id`'s, then publishes the auth state
// (which does nothing when the record stayed as it was).
template <class Change>
boost::asio::awaitable<void> change_me(CoreClient& client, const Uuid& user_id, Change change) {
  // The guard is held from finding the record to publishing it, so no other holder of the session
  // lock can change the state in between.
  core::SessionGuard guard = co_await core::session_lock(client.session());
  core::Me* me = signed_in_me(guard->auth);
  if (me && me->id == user_id) {
    // The change works on a copy that is put back whole, so an exception thrown inside `change`
    // leaves the record as it was.
    core::Me changed = *me;
    change(changed);
    *me = std::move(changed);
  }
  core::session_publish_me(guard.state(), guard.session());
}

// Takes the load as an awaitable and waits for it here; a failure ends in the log, so the branch
// that called it still completes normally.
Branch run_list_load(boost::asio::awaitable<core::CoreResult<void>> loading,
                     std::string_view failure_text) {
  const core::CoreResult<void> outcome = co_await std::move(loading);
  log_failure(outcome, failure_text);
}

}  // namespace

Branch apply(Client client, core::PresenceData data) {
  chat_emit_client_event(*client, events::Presence{data.user_id, data.online,
                                                   std::move(data.last_seen_at), data.last_seen});
  co_return;
}

Branch apply(Client client, core::UserUpdated event) {
  const core::User& user = event.user;
  // The person is copied into each row and member list that shows them, so every copy is replaced
  // by id. The core lock is released before the wait for the session lock below.
  client->chat().with([&](ChatState& state) {
    for (auto& [id, row] : state.list.conversations) {
      if (row.other_user && row.other_user->id == user.id) row.other_user = user;
    }
    for (auto& [id, details] : state.list.details) {
      for (core::Member& member : details.members) {
        if (member.user.id == user.id) member.user = user;
      }
    }
  });

  // Only these four fields follow the event; the rest of the user's own record stays. The lambda
  // reads `event` by reference, so the event may be moved from only after the wait, as the last
  // line does.
  auto changing = change_me(*client, user.id, [&](core::Me& me) {
    me.username = user.username;
    me.display_name = user.display_name;
    me.photo = user.photo;
    me.custom_status = user.custom_status;
  });
  co_await std::move(changing);

  // Set for any changed user, not just the signed-in one, and before the page is told.
  client->local_copy_changed = true;
  chat_emit_client_event(*client, events::UserUpdated{std::move(event.user)});
}

Branch apply(Client client, core::UsernameChange data) {
  auto changing = change_me(*client, data.user_id, [&](core::Me& me) {
    me.username = data.username;
    me.username_locked = data.username_locked;
    me.username_changeable_at = data.username_changeable_at;
  });
  // The lambda refers to `data`, so the names are moved into the event only after this wait has
  // finished.
  co_await std::move(changing);
  chat_emit_client_event(
      *client, events::UsernameChanged{std::move(data.username), std::move(data.previous_username),
                                       data.by_admin});
}

Branch apply(Client client, core::PolicyUpdated event) {
  chat_apply_client_policy(*client, event.policy);
  co_return;
}

Branch apply(Client client, core::LimitsUpdate data) {
  // The merged limits are in place before the event below tells the page to take notice.
  client->upload_limits().replace(core::upload_limits_merge(std::move(data.upload_limits)));
  // Returns the window in force after the event, not the one it named: with 3600 held, an event
  // with 0 still reports 3600, and one with 900 stores and reports 900.
  const std::optional<std::int64_t> window = client->chat().with([&](ChatState& state) {
    // Zero or less is no window the server means; the one in force stays.
    if (data.edit_window_seconds && *data.edit_window_seconds > 0) {
      state.edit_window_seconds = data.edit_window_seconds;
    }
    return state.edit_window_seconds;
  });
  chat_emit_client_event(*client, events::Limits{window});
  co_return;
}

Branch apply(Client client, core::FoldersData data) {
  const std::optional<std::int64_t> held =
      client->chat().with([](const ChatState& state) -> std::optional<std::int64_t> {
        if (!state.list.folders) return std::nullopt;
        return state.list.folders->version;
      });
  // Skips versions already held: with version 7 in the state, 6 and 7 are ignored and 8 loads.
  // When no folders are held yet, any version loads.
  if (held && data.version <= *held) co_return;
  auto loading = folders_load(*client);
  const core::CoreResult<void> outcome = co_await std::move(loading);
  log_failure(outcome, "could not refresh the chat folders");
}

Branch apply(Client client, core::StickersChanged) {
  auto loading = run_list_load(client->ports().stickers->fetch_my_stickers(*client),
                               "could not refresh the stickers");
  co_await std::move(loading);
}

Branch apply(Client client, core::ContactsUpdated) {
  auto loading = run_list_load(client->ports().people_lists->refresh_contacts(*client),
                               "could not refresh the contacts");
  co_await std::move(loading);
}

Branch apply(Client client, core::BlocksUpdated) {
  auto loading = run_list_load(client->ports().people_lists->refresh_blocks(*client),
                               "could not refresh the blocked list");
  co_await std::move(loading);
}

Branch apply(Client client, core::SpaceData data) {
  if (data.removed) {
    // Taken out of the kept list without asking the server; nothing to do before a first load.
    std::optional<std::vector<core::Space>> remaining =
        client->chat().with([&](ChatState& state) -> std::optional<std::vector<core::Space>> {
          // An empty result means the list was never loaded, which differs from a loaded list that
          // is now empty: the latter is still sent to the page. The copy is returned so that the
          // event can be emitted outside the lock.
          if (!state.list.spaces) return std::nullopt;
          std::erase_if(*state.list.spaces,
                        [&](const core::Space& space) { return space.id == data.space_id; });
          return state.list.spaces;
        });
    if (remaining) chat_emit_client_event(*client, events::Spaces{std::move(*remaining)});
    co_return;
  }
  // For anything but a removal the list is fetched again as a whole rather than patched from the
  // event.
  auto loading = spaces_fetch_list(*client);
  const core::CoreResult<void> outcome = co_await std::move(loading);
  log_failure(outcome, "could not refresh the spaces");
}

}  // namespace zelto::chat::realtime
