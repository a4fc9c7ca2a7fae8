/*
 * Starts encryption for one chat, from its row in the list to the posted group. A direct chat and
 * a group chat take separate paths, but they share the same steps under the engine lock: check the
 * identity, settle the suite, claim key packages, learn the owners' keys, make the group bound to
 * the chat, then add the claimed devices and post the start. Later steps use what earlier ones
 * leave, so that order matters. Once the start is accepted, the chat is noted as encrypted and the
 * list is refreshed.
 */
#include "core/e2e/chat_encryption_start.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "core/api/api_conversations.hpp"
#include "core/base/log.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/encrypted_chats.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_suite.hpp"
#include "core/e2e/group_requests.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/e2e/trust_learning.hpp"

namespace zelto::e2e {

namespace {

constexpr std::size_t claim_chunk = 100;

core::Unexpected<core::CoreError> coded(std::string_view code) {
  return core::fail(core::err_from_code(code));
}

// A copy of what the start needs from the chat's list row, so that no reference into the chat
// state is held across the awaits that follow. `other_user` is empty when the row names nobody.
struct ChatRow {
  core::ConversationKind kind = core::ConversationKind::other;
  std::optional<core::Uuid> other_user;
};

std::vector<std::string> texts(const std::vector<core::Uuid>& ids) {
  std::vector<std::string> out;
  for (const core::Uuid& id : ids) out.push_back(uuid_text(id));
  return out;
}

// The identity must be readable before anything is claimed or made.
core::CoreResult<void> check_identity(EngineState& state) {
  if (!chat_e2e::client_own_identity(state.client).ok()) return coded(code_needs_setup);
  return {};
}

// Claims for `users` in chunks, in order; the items of this very device are passed over.
boost::asio::awaitable<core::CoreResult<std::vector<ClaimedKeyPackage>>> claim(
    E2eEngine& engine, EngineState& state, std::string_view token,
    const std::vector<core::Uuid>& users) {
  std::vector<ClaimedKeyPackage> items;
  // With 250 users this makes three requests, for positions 0 to 99, 100 to 199 and 200 to 249,
  // the `min` stopping the last at the end of the list. An empty list makes no request. One failed
  // request ends the whole claim, and the items gathered before it are dropped.
  for (std::size_t at = 0; at < users.size(); at += claim_chunk) {
    const auto end =
        users.begin() + static_cast<std::ptrdiff_t>(std::min(users.size(), at + claim_chunk));
    std::vector<core::Uuid> chunk(users.begin() + static_cast<std::ptrdiff_t>(at), end);
    auto claiming = api_e2e_claim_key_packages(engine.api(), token, std::move(chunk),
                                               chat_e2e::client_suite(state.client));
    auto claimed = co_await std::move(claiming);
    if (!claimed) co_return core::fail(std::move(claimed).error());
    for (ClaimedKeyPackage& item : claimed->items) {
      // A package of the device making the group would add it to its own group twice.
      if (item.user_id == state.user_id && item.device_id == state.device_id) continue;
      items.push_back(std::move(item));
    }
  }
  co_return items;
}

boost::asio::awaitable<core::CoreResult<void>> learn(E2eEngine& engine, EngineState& state,
                                                     std::string_view token,
                                                     const std::vector<core::Uuid>& users) {
  for (const core::Uuid& user : users) {
    auto learning = e2e_learn_user_keys(engine, state, token, user);
    auto learned = co_await std::move(learning);
    if (!learned) co_return learned;
  }
  co_return core::CoreResult<void>{};
}

// The group made and bound to the chat; a client failure as the core sees it.
core::CoreResult<crypto::Bytes> make_group(EngineState& state, const std::string& chat_text) {
  auto created = chat_e2e::client_create_group(state.client, chat_text);
  if (!created.ok()) return core::fail(e2e_error_to_core(created.error()));
  auto bound = chat_e2e::client_bind_group_to_chat(state.client, created.value(), chat_text);
  if (!bound.ok()) return core::fail(e2e_error_to_core(bound.error()));
  return created.value();
}

// The claimed devices added in one commit (a failure discards the group), the roster written,
// and the start posted with that commit. The lists are taken by value: the call is awaited
// after the temporaries it was given are gone.
boost::asio::awaitable<core::CoreResult<void>> add_and_start(
    E2eEngine& engine, EngineState& state, std::string_view token, core::Uuid chat_id,
    const crypto::Bytes& group, const std::vector<ClaimedKeyPackage>& items,
    std::vector<std::string> claimed_for, std::vector<std::string> roster) {
  std::vector<crypto::Bytes> packages;
  for (const ClaimedKeyPackage& item : items) packages.push_back(item.key_package);
  auto added = chat_e2e::client_add_members(state.client, group, packages, claimed_for);
  if (!added.ok()) {
    (void)chat_e2e::client_discard_group(state.client, group);
    co_return core::fail(e2e_error_to_core(added.error()));
  }
  // The roster is set after the add and before the post, so the start is posted only when both
  // have succeeded locally.
  if (auto set = chat_e2e::client_set_roster(state.client, group, roster); !set.ok()) {
    co_return core::fail(e2e_error_to_core(set.error()));
  }
  auto starting = e2e_post_group_start(engine, state, token, std::move(added).value(), chat_id);
  auto started = co_await std::move(starting);
  if (!started) co_return core::fail(std::move(started).error());
  co_return core::CoreResult<void>{};
}

// Takes the token by value so that the coroutine's own frame keeps it through every await. The
// lock is likewise held to the end, across all the requests, and the state pointer is used only
// under it.
boost::asio::awaitable<core::CoreResult<void>> start_dm(E2eEngine& engine, base::SecretString token,
                                                        core::Uuid chat_id, core::Uuid other) {
  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  if (auto identity = check_identity(*state); !identity) co_return identity;
  // The claim asks for packages of the client's current suite, so the suite has to be settled
  // first.
  auto settling = e2e_settle_suite(engine, *state, token.view());
  if (auto settled = co_await std::move(settling); !settled) co_return settled;

  const core::Uuid own = state->user_id;
  // This account is asked about too, so that its other devices can join the group; `claim` passes
  // over this one. The order here is other then own, while the roster below is own then other.
  const std::vector<core::Uuid> asked{other, own};
  auto claiming = claim(engine, *state, token.view(), asked);
  auto items = co_await std::move(claiming);
  if (!items) co_return core::fail(std::move(items).error());
  const auto owned_by = [&](const core::Uuid& user) {
    return std::any_of(items->begin(), items->end(),
                       [&](const ClaimedKeyPackage& item) { return item.user_id == user; });
  };
  // The other person must have at least one claimed device, or the start is refused before a group
  // is made. Having no package for this account is no error: then only the other person's keys are
  // learned.
  if (!owned_by(other)) co_return coded(code_members_not_ready);
  std::vector<core::Uuid> learned{other};
  if (owned_by(own)) learned.push_back(own);
  auto learning = learn(engine, *state, token.view(), learned);
  if (auto known = co_await std::move(learning); !known) co_return known;

  const std::string chat_text = uuid_text(chat_id);
  auto group = make_group(*state, chat_text);
  if (!group) co_return core::fail(std::move(group).error());
  auto adding = add_and_start(engine, *state, token.view(), chat_id, *group, *items, texts(asked),
                              texts({own, other}));
  co_return co_await std::move(adding);
}

// Other members sorted by their UUID bytes, duplicates dropped, then this account.
std::vector<core::Uuid> member_list(const core::Conversation& details, const core::Uuid& own) {
  // For members B, own, A, B the set keeps A and B, and the list becomes A, B, own. This account
  // is skipped in the loop and appended once, so it is listed even when the details leave it out.
  std::set<std::string> others;
  for (const core::Member& member : details.members) {
    if (member.user.id != own) others.insert(uuid_text(member.user.id));
  }
  std::vector<core::Uuid> list;
  for (const std::string& text : others) list.push_back(*core::Uuid::parse(text));
  list.push_back(own);
  return list;
}

// Unlike in a direct chat, members without a claimed package do not stop the start: they are still
// written to the roster, and with no packages at all the group starts with this device alone.
boost::asio::awaitable<core::CoreResult<void>> start_group(E2eEngine& engine,
                                                           base::SecretString token,
                                                           core::Uuid chat_id) {
  // The details are read before the lock is taken, so this request does not hold the engine, and a
  // chat marked large is refused before anything is claimed.
  auto reading = core::api_conversation_get(engine.api(), token.view(), chat_id);
  auto details = co_await std::move(reading);
  if (!details) co_return core::fail(std::move(details).error());
  if (details->large) co_return coded(code_not_allowed);

  EngineGuard guard = co_await e2e_engine_lock(engine);
  EngineState* state = guard.state();
  if (!state) co_return core::fail(core::CoreError::wrong_state());
  if (auto identity = check_identity(*state); !identity) co_return identity;
  auto settling = e2e_settle_suite(engine, *state, token.view());
  if (auto settled = co_await std::move(settling); !settled) co_return settled;

  const std::vector<core::Uuid> members = member_list(*details, state->user_id);
  auto claiming = claim(engine, *state, token.view(), members);
  auto items = co_await std::move(claiming);
  if (!items) co_return core::fail(std::move(items).error());
  // Keys are learned only for accounts that gave a package, and once for each: two devices of A
  // and one of B give A and B. Members with none are left out here but stay in the roster.
  std::set<std::string> owners;
  for (const ClaimedKeyPackage& item : *items) owners.insert(uuid_text(item.user_id));
  std::vector<core::Uuid> learned;
  for (const std::string& text : owners) learned.push_back(*core::Uuid::parse(text));
  auto learning = learn(engine, *state, token.view(), learned);
  if (auto known = co_await std::move(learning); !known) co_return known;

  const std::string chat_text = uuid_text(chat_id);
  auto group = make_group(*state, chat_text);
  if (!group) co_return core::fail(std::move(group).error());
  const std::vector<std::string> roster = texts(members);
  if (!items->empty()) {
    auto adding =
        add_and_start(engine, *state, token.view(), chat_id, *group, *items, roster, roster);
    co_return co_await std::move(adding);
  }

  // No other device can be added yet: the group starts with this device alone.
  if (auto set = chat_e2e::client_set_roster(state->client, *group, roster); !set.ok()) {
    co_return core::fail(e2e_error_to_core(set.error()));
  }
  auto info = chat_e2e::client_group_info(state->client, *group);
  if (!info.ok()) co_return core::fail(e2e_error_to_core(info.error()));
  // No add took place, so there is no result of one to post; the request is built from the group
  // info instead, with two of its fields empty.
  StartRequest alone{*group, chat_e2e::client_suite(state->client), std::nullopt, std::nullopt,
                     std::move(info).value()};
  auto posting = api_e2e_start(engine.api(), token.view(), chat_id, std::move(alone));
  auto posted = co_await std::move(posting);
  // When the post fails, the local group is discarded, whatever the error. An "already started"
  // answer is then passed on as a plain coded error, and the caller checks for that code to note
  // the chat as encrypted.
  if (posted) co_return core::CoreResult<void>{};
  (void)chat_e2e::client_discard_group(state->client, *group);
  const auto* api = posted.error().get_if<core::CoreError::Api>();
  if (api && api->code == code_already_started) co_return coded(code_already_started);
  co_return core::fail(std::move(posted).error());
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_start_chat_encryption(
    chat::CoreClient& client, std::shared_ptr<E2eEngine> engine, core::Uuid conversation_id) {
  // Read first, so an unknown chat is answered without opening the engine.
  const std::optional<ChatRow> row =
      client.chat().with([&](const chat::ChatState& state) -> std::optional<ChatRow> {
        const auto found = state.list.conversations.find(conversation_id);
        if (found == state.list.conversations.end()) return std::nullopt;
        ChatRow copy{found->second.kind, std::nullopt};
        if (found->second.other_user) copy.other_user = found->second.other_user->id;
        return copy;
      });
  if (!row) co_return coded(code_not_found);

  auto opening = e2e_engine_open(engine);
  auto opened = co_await std::move(opening);
  if (!opened) co_return core::fail(std::move(opened).error());
  // The lambdas below capture this reference; the `engine` pointer in this coroutine's frame keeps
  // the object alive while they run.
  E2eEngine& held = *engine;

  core::CoreResult<void> section;
  switch (row->kind) {
    case core::ConversationKind::dm: {
      if (!row->other_user) co_return coded(code_not_found);
      const core::Uuid other = *row->other_user;
      auto start = [&held, conversation_id, other](const base::SecretString& token) {
        return start_dm(held, token.clone(), conversation_id, other);
      };
      auto starting = e2e_authorised(client.session(), std::move(start));
      section = co_await std::move(starting);
      break;
    }
    case core::ConversationKind::group: {
      if (!held.encrypt_all) co_return coded(code_not_allowed);
      auto start = [&held, conversation_id](const base::SecretString& token) {
        return start_group(held, token.clone(), conversation_id);
      };
      auto starting = e2e_authorised(client.session(), std::move(start));
      section = co_await std::move(starting);
      break;
    }
    case core::ConversationKind::saved:
    case core::ConversationKind::channel:
    case core::ConversationKind::other:
      co_return coded(code_not_allowed);
  }
  if (!section) {
    // Started from another device first: encrypted all the same, whatever the list says yet.
    if (core::err_code(section.error()) == code_already_started) {
      // The chat is noted, yet the error still goes back below, so the caller learns that this
      // call did not start the encryption.
      e2e_note_encrypted_chat(held, conversation_id);
    }
    co_return section;
  }
  e2e_note_encrypted_chat(held, conversation_id);

  // The page sees the chat's new state; the start stands whether or not the list comes.
  auto refreshing = chat::chat_refresh_list(client);
  const core::CoreResult<void> refreshed = co_await std::move(refreshing);
  if (!refreshed) {
    core::log::info("e2e", "the chat list was not refreshed after encryption started",
                    {{"code", core::err_code(refreshed.error())}});
  }
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
