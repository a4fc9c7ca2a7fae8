/*
 * Reads the inbox page by page and applies it to the group client. For each page it takes the
 * Welcomes, refreshes the member lists of chats with commits, processes the items, drains the
 * decrypted messages into the history and then acknowledges. Entries whose senders' keys are
 * missing trigger a key lookup and another try; those still waiting are left out of the
 * acknowledgement, so the server offers them again. The failed key lookups and the result live for
 * the whole call, a PageWork for one page.
 */
#include "core/e2e/inbox_sync.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/server_items.hpp"
#include "core/base/log.hpp"
#include "core/e2e/chat_member_ids.hpp"
#include "core/e2e/encrypted_chats.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/inbox_drain.hpp"
#include "core/e2e/inbox_outcome_text.hpp"
#include "core/e2e/inbox_requests.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/trust_learning.hpp"

namespace zelto::e2e {

namespace {

namespace inbox = chat_e2e::inbox;
using chat_e2e::E2eError;
using chat_e2e::InboxOutcome;

constexpr std::string_view log_target = "e2e";
// Three lookups allow up to four join attempts, the first one included.
constexpr int welcome_learnings = 3;
// Counts passes over the pending items; a lookup may follow each pass, the last one too.
constexpr int item_attempts = 4;

// People whose keys failed to be learned in this call, with the code: never asked for again.
using FailedKeys = std::unordered_map<std::string, std::string>;

enum class Hold : std::uint8_t { none, held, ended };

// `ended` is reported once per hold, because the time is cleared as it is reported and the next
// call sees `none`. The end itself is outside the hold: with a hold until 10 s, 9.9 s is `held`
// and 10 s is `ended`. Comparing and clearing happen inside one `with` call.
Hold check_hold(E2eEngine& engine) {
  const auto now = engine.clock().steady_now();
  return engine.inbox_hold_until.with([now](std::optional<core::Clock::steady_time>& until) {
    if (!until) return Hold::none;
    if (now < *until) return Hold::held;
    until.reset();
    return Hold::ended;
  });
}

// An empty answer means there is nobody left worth asking, which both retry loops take as their
// sign to stop.
std::vector<std::string> not_failed(const std::vector<std::string>& users,
                                    const FailedKeys& failed) {
  std::vector<std::string> left;
  for (const std::string& user : users) {
    if (!failed.contains(user)) left.push_back(user);
  }
  return left;
}

// The first person in list order with a recorded failure gives the code. If a and b are wanted and
// only b failed, b's code is returned; if neither failed, the general code for missing keys is.
std::string waiting_code(const std::vector<std::string>& users, const FailedKeys& failed) {
  for (const std::string& user : users) {
    if (const auto found = failed.find(user); found != failed.end()) return found->second;
  }
  return std::string(code_need_keys);
}

// Two kinds of failure are kept apart: a lookup that fails as a whole ends the sync, while one
// person's failure is only noted in `failed`. The references are held across the wait, so what
// they name must outlive it; the callers await at once.
boost::asio::awaitable<core::CoreResult<void>> learn(E2eEngine& engine, EngineState& state,
                                                     std::string_view token,
                                                     std::vector<std::string> users,
                                                     FailedKeys& failed) {
  auto learning = e2e_learn_needed_keys(engine, state, token, std::move(users));
  auto learned = co_await std::move(learning);
  if (!learned) co_return core::fail(std::move(learned).error());
  for (auto& [user, code] : *learned) failed.insert_or_assign(std::move(user), std::move(code));
  co_return core::CoreResult<void>{};
}

// A Welcome that can never be applied as it stands, as opposed to a state database that failed:
// kept unacknowledged it would stop every later inbox read at the same place.
bool welcome_fault(const E2eError& error) {
  // Kinds not listed count as our own failure and stop the sync with the Welcome unacknowledged.
  // Adding a kind here means such a Welcome is acknowledged and not offered again.
  switch (error.kind()) {
    case E2eError::Kind::Malformed:
    case E2eError::Kind::MlsFailure:
    case E2eError::Kind::PolicyRefusal:
    case E2eError::Kind::BadCredential:
    case E2eError::Kind::UnsupportedSuite:
    case E2eError::Kind::NoSuchGroup:
      return true;
    default:
      return false;
  }
}

// Filled by take_welcomes and take_items, then read when the page is acknowledged. Welcomes are
// listed when they may be acknowledged, items when they may not.
struct PageWork {
  InboxAck ack;
  std::unordered_set<std::string> waiting;  // item keys left unacknowledged
};

boost::asio::awaitable<core::CoreResult<void>> take_welcomes(E2eEngine& engine, EngineState& state,
                                                             std::string_view token,
                                                             const std::vector<Welcome>& welcomes,
                                                             FailedKeys& failed,
                                                             InboxSyncResult& result,
                                                             PageWork& page) {
  for (const Welcome& welcome : welcomes) {
    const chat_e2e::ServerItem entry{inbox_entry_key(welcome), welcome.data};
    const std::string chat_text = uuid_text(welcome.conversation_id);
    auto joined = chat_e2e::client_join_welcome(state.client, entry);
    // Each round asks for the people still missing and joins again with the same entry. If a
    // Welcome needs a and b and b's lookup fails, the next round asks for a alone should a still
    // be missing, and stops if only b is.
    for (int learned = 0; learned < welcome_learnings && joined.ok(); ++learned) {
      const auto* needs = std::get_if<inbox::NeedKeys>(&joined.value());
      if (!needs) break;
      std::vector<std::string> users = not_failed(needs->user_ids, failed);
      if (users.empty()) break;
      auto learning = learn(engine, state, token, std::move(users), failed);
      if (auto done = co_await std::move(learning); !done) co_return done;
      joined = chat_e2e::client_join_welcome(state.client, entry);
    }
    if (!joined.ok()) {
      // A failure of the state ends the call before anything on this page is acknowledged; a
      // faulty Welcome is logged, acknowledged and passed over so that the rest can go on.
      if (!welcome_fault(joined.error())) co_return core::fail(e2e_error_to_core(joined.error()));
      core::log::warn(log_target, "a Welcome was not applied", {{"other", joined.error().text()}});
      page.ack.welcomes.push_back(welcome.id);
      continue;
    }
    const InboxOutcome& outcome = joined.value();
    if (const auto* group = std::get_if<inbox::Joined>(&outcome)) {
      // A join counts for the result only once the group is bound to the chat. A WrongChat answer
      // is logged and falls through to the acknowledgement, so the same Welcome does not come
      // back.
      auto bound = chat_e2e::client_bind_group_to_chat(state.client, group->group_id, chat_text);
      if (bound.ok()) {
        e2e_note_encrypted_chat(engine, welcome.conversation_id);
        result.joined_chats.push_back(welcome.conversation_id);
      } else if (bound.error().kind() == E2eError::Kind::WrongChat) {
        core::log::warn(log_target, "a Welcome to a different group was refused",
                        {{"chat", chat_text}});
      } else {
        co_return core::fail(e2e_error_to_core(bound.error()));
      }
    } else if (const auto* needs = std::get_if<inbox::NeedKeys>(&outcome)) {
      result.chats_needing_keys.emplace_back(welcome.conversation_id,
                                             waiting_code(needs->user_ids, failed));
      // Skips the acknowledgement below, so the Welcome is offered again and can be joined once
      // the keys are there.
      continue;
    } else if (!std::holds_alternative<inbox::Duplicate>(outcome)) {
      core::log::warn(log_target, "a Welcome was not applied",
                      {{"other", inbox_outcome_text(outcome)}});
    }
    page.ack.welcomes.push_back(welcome.id);
  }
  co_return core::CoreResult<void>{};
}

// Before the items: a commit is weighed against the chat's people as the server lists them.
boost::asio::awaitable<core::CoreResult<void>> refresh_rosters(E2eEngine& engine,
                                                               EngineState& state,
                                                               std::string_view token,
                                                               const std::vector<Item>& items) {
  // A set, so a chat with ten commits on the page costs one member request.
  std::set<core::Uuid> chats;
  for (const Item& item : items) {
    if (item.kind == ItemKind::commit) chats.insert(item.conversation_id);
  }
  for (const core::Uuid& chat : chats) {
    auto group = chat_e2e::client_group_of_chat(state.client, uuid_text(chat));
    if (!group.ok()) co_return core::fail(e2e_error_to_core(group.error()));
    // A chat without a group here has no roster to set.
    if (!group.value()) continue;
    auto members = co_await e2e_chat_member_ids(engine.api(), token, chat);
    if (!members) {
      const auto* api = members.error().get_if<core::CoreError::Api>();
      // The server no longer shows this chat's members to us, or has no such chat. The roster
      // stays as it was and the other chats are still refreshed; any other error ends the sync.
      if (api && (api->status == 403 || api->status == 404)) continue;
      co_return core::fail(std::move(members).error());
    }
    std::vector<std::string> roster;
    for (const core::Uuid& member : *members) roster.push_back(uuid_text(member));
    auto set = chat_e2e::client_set_roster(state.client, *group.value(), roster);
    if (!set.ok()) co_return core::fail(e2e_error_to_core(set.error()));
  }
  co_return core::CoreResult<void>{};
}

boost::asio::awaitable<core::CoreResult<void>> take_items(E2eEngine& engine, EngineState& state,
                                                          std::string_view token,
                                                          const std::vector<Item>& items,
                                                          FailedKeys& failed,
                                                          InboxSyncResult& result, PageWork& page) {
  // The pointers refer to the page's own items, which stay unchanged until the page is done.
  std::vector<const Item*> pending;
  for (const Item& item : items) pending.push_back(&item);
  std::unordered_map<std::string, std::vector<std::string>> needs;
  for (int attempt = 1; attempt <= item_attempts && !pending.empty(); ++attempt) {
    std::vector<chat_e2e::ServerItem> batch;
    for (const Item* item : pending) batch.push_back({inbox_entry_key(*item), item->data});
    auto outcomes = chat_e2e::client_process_item(state.client, batch);
    if (!outcomes.ok()) co_return core::fail(e2e_error_to_core(outcomes.error()));
    // Holds the answers of the latest pass only, so the waiting codes below are worked out from
    // who is missing now.
    needs.clear();
    for (const InboxOutcome& outcome : outcomes.value()) {
      if (const auto* refused = std::get_if<inbox::Refused>(&outcome)) {
        core::log::warn(log_target, "an encrypted item was not applied",
                        {{"reason", refused->reason}});
      } else if (const auto* broken = std::get_if<inbox::Failed>(&outcome)) {
        core::log::warn(log_target, "an encrypted item was not applied",
                        {{"reason", broken->reason}});
      } else if (const auto* waiting = std::get_if<inbox::NeedKeys>(&outcome)) {
        needs[waiting->item_id] = waiting->user_ids;
      }
    }
    // Only items that asked for keys stay for another pass. Applied, refused and failed ones leave
    // the list alike, and since they are not marked as waiting they get acknowledged.
    std::erase_if(pending,
                  [&](const Item* item) { return !needs.contains(inbox_entry_key(*item)); });
    std::set<std::string> users;
    for (const auto& [key, wanted] : needs) {
      for (const std::string& user : not_failed(wanted, failed)) users.insert(user);
    }
    // Reached when nothing is pending or when everyone still wanted has already failed. In the
    // second case the items stay in `pending` and are reported below.
    if (users.empty()) break;
    // After the last attempt the keys are still learned, for the next call.
    auto learning = learn(engine, state, token, {users.begin(), users.end()}, failed);
    if (auto done = co_await std::move(learning); !done) co_return done;
  }
  for (const Item* item : pending) {
    const std::string key = inbox_entry_key(*item);
    page.waiting.insert(key);
    const auto listed =
        std::find_if(result.chats_needing_keys.begin(), result.chats_needing_keys.end(),
                     [&](const auto& pair) { return pair.first == item->conversation_id; });
    // A chat is reported once, with the first code found, which may come from its Welcome; the
    // item itself is already marked as waiting either way.
    if (listed != result.chats_needing_keys.end()) continue;
    result.chats_needing_keys.emplace_back(item->conversation_id, waiting_code(needs[key], failed));
  }
  co_return core::CoreResult<void>{};
}

}  // namespace

boost::asio::awaitable<core::CoreResult<InboxSyncResult>> e2e_inbox_sync(E2eEngine& engine,
                                                                         EngineState& state,
                                                                         std::string_view token,
                                                                         InboxHistory& history) {
  // During a hold the empty result comes back without any request, which looks the same to the
  // caller as an inbox with nothing new.
  switch (check_hold(engine)) {
    case Hold::held:
      co_return InboxSyncResult{};
    case Hold::ended:
      core::log::info(log_target, "the history did not finish; reading the inbox again");
      break;
    case Hold::none:
      break;
  }
  FailedKeys failed;
  InboxSyncResult result;
  for (;;) {
    auto page = co_await api_e2e_inbox(engine.api(), token);
    if (!page) co_return core::fail(std::move(page).error());
    PageWork work;

    // Welcomes go first, so a group joined on this page is already there for the roster refresh
    // and for its own items.
    auto welcomes = take_welcomes(engine, state, token, page->welcomes, failed, result, work);
    if (auto done = co_await std::move(welcomes); !done) co_return core::fail(done.error());
    auto rosters = refresh_rosters(engine, state, token, page->items);
    if (auto done = co_await std::move(rosters); !done) co_return core::fail(done.error());
    auto items = take_items(engine, state, token, page->items, failed, result, work);
    if (auto done = co_await std::move(items); !done) co_return core::fail(done.error());

    InboxPageItems indexed;
    for (const Item& item : page->items) indexed.insert_or_assign(inbox_entry_key(item), item);
    auto drained = e2e_inbox_drain(state, history, indexed);
    if (!drained) co_return core::fail(std::move(drained).error());
    result.changed_messages.insert(result.changed_messages.end(), drained->begin(), drained->end());

    // Walks the page rather than the index to keep the server's order.
    for (const Item& item : page->items) {
      if (!work.waiting.contains(inbox_entry_key(item))) {
        work.ack.items.emplace_back(item.conversation_id, item.seq);
      }
    }
    const bool acknowledged = !work.ack.items.empty() || !work.ack.welcomes.empty();
    if (acknowledged) {
      // Copied because the acknowledgement is moved into the request, while the seqs are needed
      // after it.
      auto items_acked = work.ack.items;
      auto ack = api_e2e_inbox_ack(engine.api(), token, std::move(work.ack));
      if (auto sent = co_await std::move(ack); !sent) co_return core::fail(std::move(sent).error());
      // Raised only after the server has accepted the acknowledgement; after a failed request the
      // marks stay put and the items are offered again.
      for (const auto& [chat, seq] : items_acked) {
        engine.seen_seqs.with([&](SeenSeqs& seen) { seen.raise_watermark(chat, seq); });
      }
    }
    // `more` alone is not enough to go on: if all 200 items of a page are waiting for keys,
    // nothing is acknowledged, the next read would bring the same page, and the loop would not
    // end.
    if (!page->more || !acknowledged) co_return result;
  }
}

}  // namespace zelto::e2e
