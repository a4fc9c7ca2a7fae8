/*
 * Brings the client up to date step by step, each awaited before the next: the chat list, the
 * current call, the account's lists, the open chat, and last the unsent messages. An error from
 * the list, the open chat's page or its details ends the run, so the resends do not happen then;
 * failures of the other loads are logged and passed over. The steps share the ChatState, entered
 * through client.chat().with for short stretches that never suspend, so it may change between two
 * steps and values needed later are copied out.
 */
#include "core/chat/realtime/after_hello_load.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/error_codes.hpp"
#include "core/base/log.hpp"
#include "core/chat/calls/call_requests.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/folders/folders_load.hpp"
#include "core/chat/list/chat_details.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/list/spaces_list.hpp"
#include "core/chat/outbox/resend_candidates.hpp"
#include "core/chat/outbox/send_pending.hpp"
#include "core/chat/timeline/pinned_messages_load.hpp"
#include "core/chat/timeline/timeline_pages.hpp"
#include "core/records/call_page_form.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

constexpr std::string_view log_target = "chat";

void log_failure(const core::CoreResult<void>& outcome, std::string_view failure_text) {
  if (!outcome)
    core::log::info(log_target, failure_text, {{"code", core::err_code(outcome.error())}});
}

// An absent reason equals none of these texts and gives false, so the caller reports it as a plain
// leave.
bool removed_by_someone(const std::optional<std::string>& left_reason) {
  return left_reason == "not_member" || left_reason == "session_closed" ||
         left_reason == "removed_by_host";
}

// This device still takes part in the live group call while the user is ringing, joining or in
// it on this device (or on a device the records do not tell apart).
bool still_in_call(const core::CallInfo& call, const std::optional<Uuid>& me,
                   const CurrentCall& current, const core::CallParticipant*& mine) {
  // Filled even when the answer is false, because the caller then reads left_reason from it. It
  // points into call.participants, so the call must outlive it.
  mine = nullptr;
  if (me) {
    const auto found =
        std::find_if(call.participants.begin(), call.participants.end(),
                     [&](const core::CallParticipant& p) { return p.user_id == *me; });
    if (found != call.participants.end()) mine = &*found;
  }
  if (!mine) return false;
  const bool active = mine->state == core::ParticipantState::ringing ||
                      mine->state == core::ParticipantState::joining ||
                      mine->state == core::ParticipantState::joined;
  // An id missing on either side counts as a match. With A current and B in the record the call is
  // given up; with A current and no id in the record it is kept.
  const bool same_device =
      !current.device_id || !mine->device_id || *current.device_id == *mine->device_id;
  return active && same_device;
}

// The call this device takes part in may have ended, or gone on without it, while the
// connection was down.
asio::awaitable<void> check_current_call(CoreClient& client) {
  const std::optional<CurrentCall> current = client.calls().current();
  if (!current) co_return;
  auto fetching = calls_fetch(client.session(), current->call_id);
  core::CoreResult<core::CallInfo> fetched = co_await std::move(fetching);
  if (!fetched) {
    const core::CoreError& error = fetched.error();
    // Only this code shows that the call is gone, and it is forgotten without an event. Any other
    // error, such as a failed connection, says nothing about the call, so it stays current.
    if (core::err_code(error) == core::codes::call_not_found) {
      client.calls().forget_current(current->call_id);
    } else {
      core::log::info(log_target, "could not check the call", {{"code", core::err_code(error)}});
    }
    co_return;
  }
  const core::CallInfo call = std::move(fetched).value();

  if (call.status == core::CallStatus::ended) {
    client.calls().forget_current(current->call_id);
    client.calls().track_open_group_call(call);
    if (call.group) {
      chat_emit_client_event(client,
                             events::GroupCallEnded{core::call_page_form(call), call.joined_count});
    } else {
      chat_emit_client_event(client, events::CallEnded{core::call_page_form(call)});
    }
    co_return;
  }
  // A call between two people that has not ended stays as it is; the participants are looked at
  // for group calls only.
  if (!call.group) co_return;

  // Without an own id no participant can match, which counts as no longer being in the call.
  const std::optional<Uuid> me =
      client.chat().with([](const ChatState& state) { return state.me_id; });
  const core::CallParticipant* mine = nullptr;
  if (still_in_call(call, me, *current, mine)) co_return;

  client.calls().forget_current(current->call_id);
  events::GroupCallUpdated left;
  left.call = core::call_page_form(call);
  left.joined_count = call.joined_count;
  // A participant record with left_reason "removed_by_host" gives removed; no record, no reason or
  // another reason gives left.
  left.reason = mine && removed_by_someone(mine->left_reason) ? GroupCallReason::removed
                                                              : GroupCallReason::left;
  left.user_id = me;
  left.device_id = current->device_id;
  left.about_me = true;
  left.this_device = true;
  chat_emit_client_event(client, std::move(left));
}

// The loads do not depend on each other's outcome: each failure is logged and the next load still
// starts.
asio::awaitable<void> load_account_lists(CoreClient& client) {
  auto folders = folders_load(client);
  const core::CoreResult<void> folders_loaded = co_await std::move(folders);
  log_failure(folders_loaded, "could not load the chat folders");

  auto spaces = spaces_fetch_list(client);
  const core::CoreResult<void> spaces_loaded = co_await std::move(spaces);
  log_failure(spaces_loaded, "could not load the spaces");

  const ChatPorts& ports = client.ports();
  auto stickers = ports.stickers->fetch_my_stickers(client);
  const core::CoreResult<void> stickers_loaded = co_await std::move(stickers);
  log_failure(stickers_loaded, "could not load the stickers");

  auto contacts = ports.people_lists->refresh_contacts(client);
  const core::CoreResult<void> contacts_loaded = co_await std::move(contacts);
  log_failure(contacts_loaded, "could not load the contacts");

  auto blocks = ports.people_lists->refresh_blocks(client);
  const core::CoreResult<void> blocks_loaded = co_await std::move(blocks);
  log_failure(blocks_loaded, "could not load the blocked list");
}

// What other chats kept may be stale now: their timelines are refreshed later in the
// background, their pins and every scheduled list are loaded again when next shown.
std::optional<Uuid> drop_stale_chat_data(CoreClient& client) {
  return client.chat().with([](ChatState& state) {
    const std::optional<Uuid> open = state.timelines.open_chat();
    state.timelines.mark_all_stale();
    // With chat A open, the pins of B go and those of A stay until they are loaded again below.
    // With no chat open, every id differs from the empty optional and all pins go.
    std::erase_if(state.history.pins, [&](const auto& entry) { return entry.first != open; });
    state.list.scheduled.clear();
    return open;
  });
}

// Plain messages are sent one by one by id, messages with files per chat. The set makes two such
// messages of one chat a single send_ready call.
struct Resends {
  std::vector<Uuid> plain;          // client message ids, in outbox order
  std::set<Uuid> chats_with_files;  // ascending
};

// Marks every candidate for sending (or restarts its upload) and tells the page, per chat in
// ascending order, under one hold of the core lock.
Resends mark_resends(CoreClient& client) {
  FilePort& files = *client.ports().files;
  return client.chat().with([&](ChatState& state) {
    Resends resends;
    std::set<Uuid> announced;
    for (const ResendCandidate& candidate :
         chat_resend_candidates(state, client.running_uploads())) {
      announced.insert(candidate.conversation_id);
      if (candidate.restart) {
        // Takes the state already held here. A restarted upload is put in neither list, so this
        // entry adds no send of its own to the run.
        files.start_upload_task(client, state, candidate.client_msg_id);
        continue;
      }
      // An entry not found is not marked, yet its id is still listed; chat_send_pending counts an
      // entry that is gone as success.
      if (OutboxEntry* entry = state.outbox.find(candidate.client_msg_id)) {
        entry->state = OutboxSending{};
      }
      if (candidate.has_attachment) {
        resends.chats_with_files.insert(candidate.conversation_id);
      } else {
        resends.plain.push_back(candidate.client_msg_id);
      }
    }
    // After the loop, so a chat with three candidates is announced once, with all of them already
    // marked.
    for (const Uuid& id : announced) chat_emit_messages_of_chat(client, state.outbox, id);
    return resends;
  });
}

// Waiting messages whose upload task is still registered go the encrypted file path again.
std::vector<Uuid> waiting_with_running_upload(CoreClient& client) {
  const std::vector<Uuid> running = client.running_uploads().ids();
  return client.chat().with([&](const ChatState& state) {
    std::vector<Uuid> waiting;
    for (const OutboxEntry& entry : state.outbox.entries()) {
      if (std::holds_alternative<OutboxWaiting>(entry.state) &&
          std::find(running.begin(), running.end(), entry.client_msg_id) != running.end()) {
        waiting.push_back(entry.client_msg_id);
      }
    }
    return waiting;
  });
}

asio::awaitable<void> resend_unsent(CoreClient& client) {
  const Resends resends = mark_resends(client);
  const ChatPorts& ports = client.ports();

  // Looked up after the marking: entries set to OutboxSending there no longer pass the waiting
  // test, which keeps them off this path.
  const std::vector<Uuid> waiting = waiting_with_running_upload(client);
  for (const Uuid& id : waiting) {
    auto retrying = ports.e2e->retry_files(client, id);
    co_await std::move(retrying);
  }
  // Each send is awaited before the next starts, which keeps the outbox order. A failed one does
  // not stop the rest, as no result comes back.
  for (const Uuid& id : resends.plain) {
    auto sending = chat_send_pending_settled(client, id);
    co_await std::move(sending);
  }
  for (const Uuid& id : resends.chats_with_files) {
    auto sending = ports.files->send_ready(client, id);
    co_await std::move(sending);
  }
}

}  // namespace

asio::awaitable<core::CoreResult<void>> chat_after_hello_load(std::shared_ptr<CoreClient> client) {
  // The shared_ptr parameter lives in this coroutine's frame and keeps the client alive across
  // every wait; the helpers hold plain references and rely on that.
  CoreClient& core = *client;
  auto listing = chat_refresh_list(core, SameList::left_out);
  core::CoreResult<void> listed = co_await std::move(listing);
  if (!listed) co_return listed;

  auto checking = check_current_call(core);
  co_await std::move(checking);

  auto lists = load_account_lists(core);
  co_await std::move(lists);

  // The id is a copy, so all three loads concern the same chat even if the user opens another
  // meanwhile. With none open, the run goes straight to the resends.
  if (const std::optional<Uuid> open = drop_stale_chat_data(core)) {
    auto paging = chat_load_page(core, *open);
    core::CoreResult<void> paged = co_await std::move(paging);
    if (!paged) co_return paged;
    auto fetching = chat_refresh_details(core, *open);
    core::CoreResult<void> fetched = co_await std::move(fetching);
    if (!fetched) co_return fetched;
    auto pinning = chat_load_pins(core, *open);
    const core::CoreResult<void> pinned = co_await std::move(pinning);
    log_failure(pinned, "could not load pinned messages");
  }

  auto resending = resend_unsent(core);
  co_await std::move(resending);
  // Success here does not mean that every message went out; how each send ended shows in its
  // outbox entry.
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::chat
