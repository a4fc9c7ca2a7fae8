#pragma once
// People's registered devices in encrypted chats against the fake key service: starting a
// chat's group as a device does, reading the inbox into a history of each device's own, and
// sending a text through the group as the posting of messages will (here delivered by the test
// to the group's other devices, with the chat's next seq).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/commit_journal.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/inbox_history.hpp"
#include "core/e2e/inbox_sync.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/trust_learning.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/member_routes.hpp"

namespace zelto::e2e::testing_support {

// A device's local history as the drain writes into it: every store, and what it changed.
class RecordingHistory final : public InboxHistory {
 public:
  struct Stored {
    InboxHistoryItem item;
    bool changed = false;
  };

  core::CoreResult<std::optional<chat_e2e::PolicyTarget>> target_summary(
      const core::Uuid& message_id, const core::Uuid& conversation_id) override {
    const auto found = messages_.find(message_id);
    if (found == messages_.end()) return std::optional<chat_e2e::PolicyTarget>();
    chat_e2e::PolicyTarget target;
    target.sender = found->second.sender;
    target.at = 0;
    target.same_chat = found->second.conversation_id == conversation_id;
    return std::optional<chat_e2e::PolicyTarget>(target);
  }

  core::CoreResult<bool> store(const InboxHistoryItem& item) override {
    if (failure) return core::fail(core::err_from_code(*failure));
    const bool is_new = std::holds_alternative<chat_e2e::TextBody>(item.body) ||
                        std::holds_alternative<chat_e2e::FilesBody>(item.body) ||
                        std::holds_alternative<chat_e2e::PollBody>(item.body);
    const bool changed = is_new ? messages_.emplace(item.message_id, item).second
                                : messages_.contains(item.message_id);
    stores.push_back({item, changed});
    return changed;
  }

  // The texts of the new messages stored, in storing order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Stored& stored : stores) {
      if (const auto* text = std::get_if<chat_e2e::TextBody>(&stored.item.body)) {
        if (stored.changed) out.push_back(text->text);
      }
    }
    return out;
  }

  std::vector<Stored> stores;
  std::optional<std::string> failure;  // every store fails with this code while set

 private:
  std::map<core::Uuid, InboxHistoryItem> messages_;
};

class EncryptedChatTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fake::install_chat_model(server, chats);
    fake::install_member_routes(server, members);
  }

  // A signed-in, opened and registered device with its stock of key packages.
  TestDevice& registered(const std::string& user, const std::string& device_id) {
    TestDevice& device = add_device(user, device_id);
    EXPECT_TRUE(open(device).ok());
    keys.set_account_key(user, b64(account_key_of(user).public_key));
    auto registration = with_state(device, [&](EngineState& state) {
      return e2e_register_device(*device.engine, state, device.token, account_key_of(user));
    });
    EXPECT_TRUE(registration.ok()) << core::err_code(registration.error());
    auto stocked = with_state(device, [&](EngineState& state) {
      return e2e_top_up_key_packages(*device.engine, state, device.token);
    });
    EXPECT_TRUE(stocked.ok()) << core::err_code(stocked.error());
    return device;
  }

  const chat_e2e::AccountKey& account_key_of(const std::string& user) {
    auto& key = account_keys_[user];
    if (!key) key = new_account_key();
    return *key;
  }

  // A chat of the chat model with these people, whose member list the engine reads.
  void add_chat(const std::string& chat, const std::vector<std::string>& people,
                std::string kind = "dm") {
    fake::ChatConversation conversation;
    conversation.id = chat;
    conversation.kind = std::move(kind);
    conversation.created_by = people.front();
    for (const std::string& person : people) conversation.members.push_back({person});
    chats.add_conversation(std::move(conversation));
  }

  // As a device starts a chat's encryption: the people's key packages claimed (its own
  // device's passed over), their keys learned, the group made, bound, its roster set and its
  // first commit posted; with no other device, the group alone is started with its GroupInfo.
  core::CoreResult<Accepted> start_chat(TestDevice& device, const std::string& chat,
                                        std::vector<std::string> people) {
    return with_state(device, [&](EngineState& state) {
      return start_group(*device.engine, state, device.token, chat, people);
    });
  }

  static boost::asio::awaitable<core::CoreResult<Accepted>> start_group(
      E2eEngine& engine, EngineState& state, std::string token, std::string chat,
      std::vector<std::string> people) {
    std::vector<core::Uuid> ids;
    for (const std::string& person : people) ids.push_back(uuid(person));
    auto claimed = co_await api_e2e_claim_key_packages(engine.api(), token, ids,
                                                       chat_e2e::client_suite(state.client));
    if (!claimed) co_return core::fail(std::move(claimed).error());
    std::vector<crypto::Bytes> packages;
    std::set<core::Uuid> owners;
    for (const ClaimedKeyPackage& item : claimed->items) {
      if (item.device_id == state.device_id) continue;
      packages.push_back(item.key_package);
      owners.insert(item.user_id);
    }
    for (const core::Uuid& owner : owners) {
      auto learned = co_await e2e_learn_user_keys(engine, state, token, owner);
      if (!learned) co_return core::fail(std::move(learned).error());
    }
    chat_e2e::E2eClient& client = state.client;
    const crypto::Bytes group = chat_e2e::client_create_group(client, chat).value();
    EXPECT_TRUE(chat_e2e::client_bind_group_to_chat(client, group, chat).ok());
    EXPECT_TRUE(chat_e2e::client_set_roster(client, group, people).ok());
    if (packages.empty()) {
      StartRequest alone{group, chat_e2e::client_suite(client), std::nullopt, std::nullopt,
                         chat_e2e::client_group_info(client, group).value()};
      co_return co_await api_e2e_start(engine.api(), token, uuid(chat), std::move(alone));
    }
    auto added = chat_e2e::client_add_members(client, group, packages, people);
    if (!added.ok()) co_return core::fail(core::err_from_code(added.error().text()));
    co_return co_await e2e_post_group_start(engine, state, token, added.value(), uuid(chat));
  }

  core::CoreResult<InboxSyncResult> inbox_sync(TestDevice& device) {
    RecordingHistory& history = history_of(device);
    return with_state(device, [&](EngineState& state) {
      return e2e_inbox_sync(*device.engine, state, device.token, history);
    });
  }

  RecordingHistory& history_of(TestDevice& device) { return histories_[&device]; }

  // A text from `device` into the chat's group, delivered to the group's other devices as the
  // chat's next item; its id (the payload's, the client message id and the message id).
  // `tweak` changes the item as the service would send it, before it goes out.
  core::Uuid send_text(TestDevice& device, const std::string& chat, const std::string& text,
                       const std::function<void(fake::KeyServiceItem&)>& tweak = {}) {
    core::Uuid::Bytes seed{};
    random->fill(seed);
    const core::Uuid id = core::Uuid::v4_from_random(seed);
    chat_e2e::Payload payload;
    payload.id = id.bytes();
    payload.at = 1'735'689'600'000;
    payload.b = chat_e2e::TextBody{text, std::nullopt, {}};
    const crypto::Bytes data = inspect(device, [&](EngineState* state) {
      auto& client = state->client;
      const crypto::Bytes group_id = *chat_e2e::client_group_of_chat(client, chat).value();
      mls::Group group = std::move(*chat_e2e::mls_load_group(client.conn, group_id).value());
      const auto plaintext = chat_e2e::payload_pad(payload).value();
      auto message = group.encrypt(plaintext, {}, client.provider.random());
      EXPECT_TRUE(chat_e2e::mls_store_group(client.conn, group).ok());
      return mls::encode_mls_message(message.value()).value();
    });
    fake::KeyServiceItem item;
    item.conversation_id = chat;
    item.sender_id = device.user;
    item.sender_device_id = device.device;
    item.data = b64(data);
    item.created_at = "2025-01-01T00:00:01Z";
    item.client_msg_id = id.to_string();
    item.message_id = id.to_string();
    const auto members = keys.change([&](fake::KeyServiceState& state) {
      fake::KeyServiceGroup& group = state.groups[chat];
      item.seq = group.next_seq++;
      item.epoch = group.epoch;
      item.message_seq = item.seq;
      return group.members;
    });
    if (tweak) tweak(item);
    for (const auto& [user, other] : members) {
      if (other != device.device) keys.deliver_item(user, other, item);
    }
    return id;
  }

  // The epoch of the chat's group on the device; none when it holds none.
  std::optional<std::uint64_t> epoch_of(TestDevice& device, const std::string& chat) {
    return inspect(device, [&](EngineState* state) -> std::optional<std::uint64_t> {
      auto group = chat_e2e::client_group_of_chat(state->client, chat);
      if (!group.ok() || !group.value()) return std::nullopt;
      auto loaded = chat_e2e::client_load_group(state->client, *group.value());
      if (!loaded.ok()) return std::nullopt;
      return loaded.value().epoch();
    });
  }

  std::int64_t server_epoch(const std::string& chat) {
    return keys.change([&](fake::KeyServiceState& state) { return state.groups[chat].epoch; });
  }

  std::size_t journaled_commits(TestDevice& device) {
    return inspect(device, [](EngineState* state) {
      return chat_e2e::client_outbox_commit_rows(state->client, std::nullopt).value().size();
    });
  }

  // The members' identities "chat:<user>:<device>" of the chat's group on the device.
  std::vector<std::string> members_of(TestDevice& device, const std::string& chat) {
    return inspect(device, [&](EngineState* state) {
      std::vector<std::string> out;
      auto group = chat_e2e::client_group_of_chat(state->client, chat).value();
      if (!group) return out;
      auto identities = chat_e2e::client_group_member_identities(state->client, *group);
      for (const crypto::Bytes& identity : identities.value()) {
        out.emplace_back(identity.begin(), identity.end());
      }
      return out;
    });
  }

  static std::string identity(const std::string& user, const std::string& device) {
    return "chat:" + user + ":" + device;
  }

  // Drops the device's engine as a crash would, and opens a new one on the same files.
  core::CoreResult<std::shared_ptr<E2eEngine>> restart(TestDevice& device) {
    device.engine.reset();
    device.engine = E2eEngine::create({api(), device.session, device.account_root(), clock});
    return open(device);
  }

  fake::ChatModel chats{auth};
  fake::MemberRoutes members{chats};

 private:
  std::map<std::string, std::optional<chat_e2e::AccountKey>> account_keys_;
  std::map<const TestDevice*, RecordingHistory> histories_;
};

}  // namespace zelto::e2e::testing_support
