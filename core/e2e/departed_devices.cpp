/*
 * Takes the devices of people who left a chat out of its encryption group, one remaining device
 * acting first and the others standing by. The task checks that the chat is encrypted, opens the
 * engine, tidies the group and tries the removal; a wait answer makes it sleep, sync and try once
 * more with act_now set. The tidying and both removal attempts take the engine lock for
 * themselves, so the task does not hold it while sleeping, and the second attempt reads members
 * and group afresh. The server's member list decides who has departed.
 */
#include "core/e2e/departed_devices.hpp"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "core/base/log.hpp"
#include "core/e2e/chat_member_ids.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/device_tidy.hpp"
#include "core/e2e/e2e_sync.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/key_service_reply.hpp"

namespace zelto::e2e {

namespace {

constexpr std::string_view log_target = "e2e";
// Multiplied by the turn: place 2 sleeps 4000 ms plus a jitter of 0 to 999 ms. At turn 0, the
// answer to an epoch conflict, the jitter alone spreads the devices out.
constexpr std::chrono::milliseconds wait_per_turn{2000};
constexpr std::uint64_t jitter_ms = 1000;

// The chat's row or details say so, or the local history holds a message of it.
boost::asio::awaitable<bool> chat_is_encrypted(chat::CoreClient& client, const core::Uuid& chat) {
  // A true flag in either place is enough. A false one proves nothing, as the row or the details
  // may not be loaded here, so the stored history is asked next.
  const bool said = client.chat().with([&](const chat::ChatState& state) {
    const auto row = state.list.conversations.find(chat);
    if (row != state.list.conversations.end() && row->second.encrypted) return true;
    const auto details = state.list.details.find(chat);
    return details != state.list.details.end() && details->second.encrypted;
  });
  if (said) co_return true;
  core::AccountFiles* store = client.session().store();
  if (!store) co_return false;
  std::optional<core::OpenAccount> account = co_await core::session_open_account(client.session());
  if (!account) co_return false;
  std::optional<core::StoreResult<bool>> held;
  // The store is read off the session's executor. The lambda writes into a local of this
  // coroutine, which stays alive because the call is awaited before the result is used.
  auto look = [&] {
    held.emplace(store->chat_has_stored_messages(account->user, account->key, chat));
  };
  co_await client.session().run_blocking(std::move(look));
  // Three layers: the lookup ran, the store could be read, and it found messages. A failed read
  // thus counts as not encrypted, and the task does nothing for the chat.
  co_return held&&* held&&** held;
}

// One attempt, with the engine lock held from the lookup of the group until the server has
// answered the commit. It owns its token because it suspends several times, and must not be called
// by code that already holds an EngineGuard.
boost::asio::awaitable<core::CoreResult<DepartedOutcome>> remove_locked(E2eEngine& engine,
                                                                        base::SecretString token,
                                                                        core::Uuid chat_id,
                                                                        bool act_now) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  chat_e2e::E2eClient& client = state->client;
  if (!chat_e2e::client_own_identity(client).ok()) co_return DepartedOutcome{DepartedNothing{}};

  const std::string chat_text = uuid_text(chat_id);
  auto bound = chat_e2e::client_group_of_chat(client, chat_text);
  if (!bound.ok()) co_return core::fail(e2e_error_to_core(bound.error()));
  // A chat with no group here, or one that does not load, is no error: there is nothing to remove
  // from. Joining is left to the tidying that the task runs first.
  if (!bound.value() || !chat_e2e::client_load_group(client, *bound.value()).ok()) {
    co_return DepartedOutcome{DepartedNothing{}};
  }
  const crypto::Bytes group = *bound.value();

  auto listing = e2e_chat_member_ids(engine.api(), token.view(), chat_id);
  auto members = co_await std::move(listing);
  if (!members) co_return core::fail(std::move(members).error());
  std::vector<std::string> roster;
  std::set<std::string> still_members;
  // Ids go through uuid_text so that they compare equal to the user ids held as text in the device
  // identities below.
  for (const core::Uuid& member : *members) {
    roster.push_back(uuid_text(member));
    still_members.insert(roster.back());
  }
  // Written before anyone is found to have departed, so the roster follows the server even when
  // the answer is nothing to do.
  if (auto set = chat_e2e::client_set_roster(client, group, roster); !set.ok()) {
    co_return core::fail(e2e_error_to_core(set.error()));
  }

  auto own = chat_e2e::client_own_identity(client);
  if (!own.ok()) co_return core::fail(e2e_error_to_core(own.error()));
  auto identities = chat_e2e::client_group_member_identities(client, group);
  if (!identities.ok()) co_return core::fail(e2e_error_to_core(identities.error()));
  std::vector<std::string> remaining;
  std::vector<chat_e2e::DeviceIdentity> departed;
  for (const crypto::Bytes& bytes : identities.value()) {
    auto identity = chat_e2e::identity_parse(bytes);
    // An identity that does not parse is in neither list: it is not removed, and it does not shift
    // the turns of the others.
    if (!identity.ok()) continue;
    if (still_members.contains(identity.value().user_id())) {
      remaining.push_back(identity.value().device_id());
    } else {
      departed.push_back(identity.value());
    }
  }
  if (departed.empty()) co_return DepartedOutcome{DepartedNothing{}};

  // Sorting gives devices that see the same members the same order without talking to each other.
  // With b, d and f remaining, d finds itself at index 1 and waits while b acts. A device missing
  // from the list gets the place after the last.
  std::sort(remaining.begin(), remaining.end());
  const auto mine = std::find(remaining.begin(), remaining.end(), own.value().device_id());
  const auto turn = static_cast<std::uint64_t>(mine - remaining.begin());
  if (turn != 0 && !act_now) co_return DepartedOutcome{DepartedWait{turn}};

  // Made only past the turn check, so a device that has to wait leaves no pending commit or
  // journal row behind.
  auto removal = chat_e2e::client_remove_devices(client, group, departed);
  if (!removal.ok()) co_return core::fail(e2e_error_to_core(removal.error()));
  auto posting =
      api_e2e_post_commit(engine, *state, token.view(), std::move(removal).value(), chat_id);
  auto posted = co_await std::move(posting);
  if (posted) co_return DepartedOutcome{DepartedRemoved{departed.size()}};
  const auto* api = posted.error().get_if<core::CoreError::Api>();
  // Someone else's commit reached this epoch first, and ours was already cleared by the posting.
  // Turn 0 sends the task through jitter and sync only, after which a new commit can be built on
  // the newer epoch.
  if (api && api->code == code_epoch_conflict) co_return DepartedOutcome{DepartedWait{0}};
  co_return core::fail(std::move(posted).error());
}

void log_not_taken_out(const core::CoreError& error) {
  core::log::info(log_target, "former members' devices not taken out",
                  {{"code", core::err_code(error)}});
}

}  // namespace

boost::asio::awaitable<core::CoreResult<DepartedOutcome>> e2e_remove_departed_devices(
    chat::CoreClient& client, E2eEngine& engine, core::Uuid chat_id, bool act_now) {
  // The coroutine gets a clone of the token, since it runs on after this lambda has returned and
  // the reference may not last that long.
  auto start = [&engine, chat_id, act_now](const base::SecretString& token) {
    return remove_locked(engine, token.clone(), chat_id, act_now);
  };
  auto removing = e2e_authorised(client.session(), std::move(start));
  co_return co_await std::move(removing);
}

// The shared pointers are taken by value to keep the client and the engine port alive through the
// sleep and the requests.
boost::asio::awaitable<void> e2e_members_changed_task(std::shared_ptr<chat::CoreClient> client,
                                                      std::shared_ptr<EnginePort> e2e,
                                                      core::Uuid chat_id, bool act_now) {
  auto asking = chat_is_encrypted(*client, chat_id);
  if (!co_await std::move(asking)) co_return;
  auto opening = e2e_engine_open(e2e->engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return;
  E2eEngine& engine = e2e->engine();

  std::vector<core::Uuid> only_this{chat_id};
  auto start = [&engine, &only_this](const base::SecretString& token) {
    return e2e_groups_tidy_devices(engine, token.clone(), std::move(only_this));
  };
  auto tidying = e2e_authorised(client->session(), std::move(start));
  auto tidied = co_await std::move(tidying);
  // Failed tidying is only logged. The removal is still tried, as the group may be held here
  // already.
  if (!tidied) {
    core::log::info(log_target, "an encrypted group not joined yet",
                    {{"code", core::err_code(tidied.error())}});
  }

  auto first = e2e_remove_departed_devices(*client, engine, chat_id, act_now);
  auto outcome = co_await std::move(first);
  if (!outcome) {
    log_not_taken_out(outcome.error());
    co_return;
  }
  // Null both for nothing to do and for devices removed, which end the task alike.
  const auto* wait = std::get_if<DepartedWait>(&*outcome);
  if (!wait) co_return;

  const auto jitter = std::chrono::milliseconds(client->session().random().next_u64() % jitter_ms);
  auto sleeping =
      engine.clock().sleep_for(wait_per_turn * static_cast<std::int64_t>(wait->turn) + jitter);
  co_await std::move(sleeping);
  // Brings in what the other devices committed during the sleep. If one of them did the removal,
  // the second attempt finds nobody departed and posts nothing.
  auto syncing = e2e_sync(*client, *e2e);
  co_await std::move(syncing);

  // With act_now set the place in the order no longer counts, so a wait can now come only from
  // another epoch conflict; it ends the task without a further round.
  auto second = e2e_remove_departed_devices(*client, engine, chat_id, true);
  auto again = co_await std::move(second);
  if (!again) {
    log_not_taken_out(again.error());
  } else if (const auto* removed = std::get_if<DepartedRemoved>(&*again)) {
    core::log::info(log_target, "former members' devices taken out after waiting a turn",
                    {{"n", std::to_string(removed->count)}});
  }
}

}  // namespace zelto::e2e
