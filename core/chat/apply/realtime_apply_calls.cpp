// Server events about calls: they become the page's call events, with what depends on who and
// where this client is (about me, on this device, whether to ring), and keep the current call
// and the open group calls in step.

#include <algorithm>
#include <boost/asio/this_coro.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/chat/apply/realtime_apply_branches.hpp"
#include "core/chat/calls/call_requests.hpp"
#include "core/records/call_page_form.hpp"

namespace zelto::chat::realtime {

namespace {

// Copies the id out under the core lock, so the caller can compare it after the lock is gone.
// Empty while the state holds no id.
std::optional<Uuid> signed_in_user(CoreClient& client) {
  return client.chat().with([](const ChatState& state) { return state.me_id; });
}

// A missing id on either side counts as a match; only two known, different ids tell devices apart.
// A against nothing gives true, A against B gives false.
bool same_device(const std::optional<Uuid>& a, const std::optional<Uuid>& b) {
  return !a || !b || *a == *b;
}

}  // namespace

Branch apply(Client client, core::CallIncoming event) {
  const core::CallInfo& call = event.call;
  // The name comes from the chat's row only when the row's other person is the one who started the
  // call; otherwise it stays empty and the event goes out without it. It is copied because the row
  // may change once the lock is released.
  std::optional<std::string> caller = client->chat().with([&](const ChatState& state) {
    std::optional<std::string> name;
    const auto row = state.list.conversations.find(call.conversation_id);
    if (row != state.list.conversations.end() && row->second.other_user &&
        row->second.other_user->id == call.started_by) {
      name = row->second.other_user->display_name;
    }
    return name;
  });
  chat_emit_client_event(*client,
                         events::CallIncoming{core::call_page_form(call), true, std::move(caller)});
  // The page is told first. The ringing report gets this coroutine's executor and the session
  // pointer and is not awaited here.
  const auto executor = co_await boost::asio::this_coro::executor;
  calls_report_ringing(executor, client->session_ptr(), call.id);
}

Branch apply(Client client, core::CallUpdatedData data) {
  chat_emit_client_event(*client, events::CallUpdated{core::call_page_form(data.call),
                                                      std::move(data.reason), data.device_id});
  co_return;
}

Branch apply(Client client, core::CallEnded event) {
  // Comes before the event, so a page reacting to the end does not find this call still held as
  // the current one.
  client->calls().forget_current(event.call.id);
  chat_emit_client_event(*client, events::CallEnded{core::call_page_form(event.call)});
  co_return;
}

Branch apply(Client client, core::GroupCallStarted event) {
  const core::CallInfo& call = event.call;
  client->calls().track_open_group_call(call);

  events::GroupCallStarted started;
  started.call = core::call_page_form(call);
  started.joined_count = event.joined_count;
  started.started_by = event.by;
  started.device_id = event.device_id;
  client->chat().with([&](const ChatState& state) {
    // Looks only at details already held and fetches nothing: without them, without a known
    // starter or with the starter not among the members, the name stays empty.
    if (const auto details = state.list.details.find(call.conversation_id);
        details != state.list.details.end() && event.by) {
      const auto& members = details->second.members;
      const auto starter = std::find_if(members.begin(), members.end(), [&](const core::Member& m) {
        return m.user.id == *event.by;
      });
      if (starter != members.end()) started.starter_name = starter->user.display_name;
    }
    if (const auto row = state.list.conversations.find(call.conversation_id);
        row != state.list.conversations.end()) {
      started.chat_title = row->second.title;
    }
    // True only when both ids are known and equal. With either missing the call counts as someone
    // else's, and the event's own ring flag decides.
    started.by_me = state.me_id && event.by && *state.me_id == *event.by;
  });
  // A call the user started, on any of their devices, never rings here.
  started.ring = !started.by_me && event.ring;
  chat_emit_client_event(*client, std::move(started));
  co_return;
}

Branch apply(Client client, core::GroupCallUpdated event) {
  const core::CallInfo& call = event.call;
  client->calls().track_open_group_call(call);
  const std::optional<Uuid> me = signed_in_user(*client);
  const std::optional<CurrentCall> current = client->calls().current();

  // Both ids must be known, so an event that names no user is never taken as being about this one.
  const bool about_me = me && event.user_id && *me == *event.user_id;
  // Narrows "about me" to the call held here. With call C current on device A, an event for C
  // naming device B gives false, while one naming no device gives true.
  const bool this_device = about_me && current && current->call_id == call.id &&
                           same_device(current->device_id, event.device_id);
  // Leaving on another of the user's devices must not end the call held here, hence the check on
  // the device as well as the reason.
  if (this_device && (event.reason == core::GroupCallReason::left ||
                      event.reason == core::GroupCallReason::removed)) {
    client->calls().forget_current(call.id);
  }

  events::GroupCallUpdated updated;
  updated.call = core::call_page_form(call);
  updated.joined_count = event.joined_count;
  updated.reason = event.reason;
  updated.user_id = event.user_id;
  updated.device_id = event.device_id;
  updated.by = event.by;
  updated.sources = event.sources;
  updated.about_me = about_me;
  updated.this_device = this_device;
  chat_emit_client_event(*client, std::move(updated));
  co_return;
}

Branch apply(Client client, core::GroupCallEnded event) {
  client->calls().forget_current(event.call.id);
  // The ended call goes through the same tracking as a started or updated one, and before the
  // event, so the tracker has the call's last form when the page hears of it.
  client->calls().track_open_group_call(event.call);
  chat_emit_client_event(
      *client, events::GroupCallEnded{core::call_page_form(event.call), event.joined_count});
  co_return;
}

}  // namespace zelto::chat::realtime
