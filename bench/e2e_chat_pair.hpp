/*
 * Builds a two-device chat in stages: construction installs the fake server's routes, and start()
 * brings up the server, the API client, both devices and finally the chat. A device is assembled
 * by make_device, and work on its engine goes through with_state, which takes the engine lock and
 * hands over the open state. The fake models, the server, the runtime and the scratch folder
 * belong to the pair and are shared by both devices. start() has to succeed before the devices,
 * sync_b1 or new_engine are used.
 */
#pragma once
// Alice's device A1 and Bob's device B1, each signed in to the tests' fake server over loopback,
// registered with the fake key service and running its engine over an account root of its own,
// in an encrypted direct chat that A1 started and B1 joined: what the benchmarks of the
// encrypted roads start from.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "core/api/api_client.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/commit_post.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/inbox_sync.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/local_history.hpp"
#include "core/e2e/trust_learning.hpp"
#include "core/net/config.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/local_store.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/member_routes.hpp"

namespace zelto::bench {

// The user ids go through uuid() below, so they must stay well-formed UUID text.
inline const std::string alice = "a11ce000-0000-4000-8000-000000000001";
inline const std::string bob = "b0b00000-0000-4000-8000-000000000002";
inline const std::string device_a1 = "dddddddd-0000-4000-8000-0000000000a1";
inline const std::string device_b1 = "dddddddd-0000-4000-8000-0000000000b1";

// The parse result is dereferenced unchecked, so the text must be a valid UUID; this is meant for
// constants and for Setup::chat_id.
inline core::Uuid uuid(const std::string& text) { return *core::Uuid::parse(text); }

// One signed-in, registered device with its engine over its own account root.
struct E2eDevice {
  std::string user;
  std::string device;
  std::filesystem::path folder;
  std::shared_ptr<core::AccountSession> session;
  // Optional because its path depends on `folder`, which is known only after the device object
  // exists.
  std::optional<core::LocalStore> store;
  std::shared_ptr<e2e::E2eEngine> engine;
  // The token issued at sign-in, which the key service maps to this user and device.
  std::string token;

  // The local store and the engine are both given this root, so they work over the same files.
  std::filesystem::path root() const { return folder / "files"; }
  std::filesystem::path account_dir() const { return root() / user; }
};

// Runs `f(E2eEngine&, EngineState&)` -> awaitable<T> under the device's engine lock.
template <class F>
auto with_state(core::Runtime& runtime, E2eDevice& device, F f) {
  using T = typename std::invoke_result_t<F&, e2e::E2eEngine&, e2e::EngineState&>::value_type;
  // The coroutine lambda captures nothing and takes `work` as a parameter. Parameters live in the
  // coroutine frame, so a callable with captures of its own, such as the token in sync_b1, stays
  // alive while its awaitable is suspended.
  return run(runtime, [](e2e::E2eEngine& engine, F work) -> boost::asio::awaitable<T> {
    // The guard is a local of the coroutine, so it is held until the awaited work has finished,
    // not just until that work first suspends.
    e2e::EngineGuard guard = co_await e2e::e2e_engine_lock(engine);
    if (!guard.state()) throw std::runtime_error("the engine is not open");
    co_return co_await work(engine, *guard.state());
  }(*device.engine, std::move(f)));
}

// Made in two steps: the server's routes are all installed before it starts, so a benchmark
// adds its own between the two (they must outlive the pair, which stops the server).
class E2eChatPair {
 public:
  struct Setup {
    // Must be UUID text: start_chat passes it to uuid(), while the chat model and the group take
    // it as a string.
    std::string chat_id;
    std::uint64_t seed = 0;  // each device's random source is seeded from it
    std::size_t io_threads = 2;
    std::size_t blocking_threads = 1;
  };

  // The runtime reads its thread counts from `setup`, not from `chosen`, which has been moved from
  // by then.
  explicit E2eChatPair(Setup chosen)
      : setup(std::move(chosen)), runtime(setup.io_threads, setup.blocking_threads) {
    fake::install_auth_model(server, auth);
    fake::install_key_service_routes(server, keys);
    fake::install_chat_model(server, chats);
    fake::install_member_routes(server, members);
  }

  // The installed routes and the models refer to this object's own members, so a copy would be
  // tied to the original's.
  E2eChatPair(const E2eChatPair&) = delete;
  E2eChatPair& operator=(const E2eChatPair&) = delete;

  // The engines are dropped while the server still runs, and the server is stopped before any
  // member is destroyed. The models are declared after the server and so die before it; without
  // the explicit stop a route could reach a destroyed model. The null checks cover a pair that was
  // never started or whose start threw midway.
  ~E2eChatPair() {
    if (a1) a1->engine.reset();
    if (b1) b1->engine.reset();
    server.stop();
  }

  // Starts the server, signs both devices in and has A1 start the chat that B1 then joins.
  void start() {
    server.start();
    auto base = core::config_check_server_url(server.base_url());
    auto made = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
    if (!base || !made) throw std::runtime_error("no client for the fake server");
    api = std::move(made).value();
    auth.add_account({alice, "alice", "alice@example.com", "pw", std::nullopt, false});
    auth.add_account({bob, "bob", "bob@example.com", "pw", std::nullopt, false});
    fake::ChatConversation dm;
    dm.id = setup.chat_id;
    dm.kind = "dm";
    dm.created_by = alice;
    dm.members = {{alice}, {bob}};
    chats.add_conversation(dm);

    // The devices are made one after the other, because make_device sets the auth model's current
    // session device and then takes the last issued token as its own. Both must exist before
    // start_chat, which claims a key package that B1 has uploaded.
    a1 = make_device(alice, "alice", device_a1);
    b1 = make_device(bob, "bob", device_b1);
    start_chat();
    require(sync_b1(), "B1 joining the chat");
  }

  // Returns another engine over the device's session, files and store without opening it or
  // putting it in `device.engine`. The caller opens it with e2e_engine_open, as make_device does.
  std::shared_ptr<e2e::E2eEngine> new_engine(E2eDevice& device) {
    return e2e::E2eEngine::create({api, device.session, device.root(), clock, device.store});
  }

  // Needs b1 to be set. The result is returned unchecked, so a benchmark can time the call and
  // examine the outcome itself.
  core::CoreResult<e2e::InboxSyncResult> sync_b1() {
    return with_state(runtime, *b1,
                      [token = b1->token](e2e::E2eEngine& engine, e2e::EngineState& state)
                          -> boost::asio::awaitable<core::CoreResult<e2e::InboxSyncResult>> {
                        e2e::LocalHistory history = e2e::e2e_local_history(engine, state);
                        auto syncing = e2e::e2e_inbox_sync(engine, state, token, history);
                        co_return co_await std::move(syncing);
                      });
  }

  // Declaration order matters from here on: `setup` precedes the runtime built from it, `auth`
  // precedes `chats`, and `chats` precedes `members`. The devices come last, so they are destroyed
  // before the scratch folder holding their files is removed.
  const Setup setup;
  core::Runtime runtime;
  TempFolder folder;
  fake::FakeServer server;
  fake::AuthModel auth;
  fake::KeyService keys;
  fake::ChatModel chats{auth};
  fake::MemberRoutes members{chats};
  std::shared_ptr<core::Clock> clock = std::make_shared<core::SystemClock>();
  std::shared_ptr<const core::ApiClient> api;
  std::unique_ptr<E2eDevice> a1;
  std::unique_ptr<E2eDevice> b1;

 private:
  std::unique_ptr<E2eDevice> make_device(const std::string& user, const std::string& login,
                                         const std::string& device_id) {
    // Heap allocation keeps the store inside the device at one address when the pointer is
    // returned to start().
    auto device = std::make_unique<E2eDevice>();
    device->user = user;
    device->device = device_id;
    device->folder = folder.path() / device_id;
    std::filesystem::create_directories(device->folder);
    device->store.emplace(device->root());
    core::AccountSessionParts parts;
    parts.api = api;
    parts.keychain = std::make_shared<BenchKeychain>();
    parts.device = core::DeviceContext{device->folder / "device.json", "Bench", "0.5.0"};
    parts.store = std::make_shared<core::LocalStoreAccountFiles>(*device->store);
    parts.clock = clock;
    parts.random = std::make_shared<base::SeededRandom>(setup.seed + device_id.back());
    parts.run_blocking = core::runtime_blocking_runner(runtime);
    device->session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
    // Set before signing in, so that the session about to be issued is tied to this device id.
    auth.set_session_device(device_id);
    require(run(runtime, core::auth_sign_in(*device->session, login, base::SecretString("pw"))),
            "signing in");
    // The newest token is this device's only because no other sign-in happens in between.
    device->token = auth.issued_tokens().back();
    keys.add_session(device->token, user, device_id);

    device->engine = new_engine(*device);
    require(run(runtime, e2e::e2e_engine_open(device->engine)), "opening the engine");
    // The account key is generated afresh and takes nothing from `setup.seed`. Its public half is
    // given to the key service before the device registers with the whole key, which is not kept
    // in E2eDevice.
    const chat_e2e::AccountKey account = chat_e2e::account_key_generate().value();
    keys.set_account_key(user, core::base64_encode(account.public_key));
    require(with_state(runtime, *device,
                       [&](e2e::E2eEngine& engine, e2e::EngineState& state) {
                         return e2e::e2e_register_device(engine, state, device->token, account);
                       }),
            "registering");
    // This follows registration and stocks the key service; start_chat later claims from B1's
    // stock to add Bob to the group.
    require(with_state(runtime, *device,
                       [&](e2e::E2eEngine& engine, e2e::EngineState& state) {
                         return e2e::e2e_top_up_key_packages(engine, state, device->token);
                       }),
            "uploading key packages");
    return device;
  }

  // A1 makes the chat's group with B1's claimed key package and posts its start.
  void start_chat() {
    // A failure at any step ends the coroutine with an error result, which the require() below
    // receives. The order is claim, learn Bob's keys, create and bind the group, add him, post.
    auto started = with_state(
        runtime, *a1,
        [token = a1->token, chat_id = setup.chat_id](
            e2e::E2eEngine& engine,
            e2e::EngineState& state) -> boost::asio::awaitable<core::CoreResult<void>> {
          // The suite comes from A1's own client, so the claimed packages suit the group it is
          // about to create.
          auto claiming = e2e::api_e2e_claim_key_packages(engine.api(), token, {uuid(bob)},
                                                          chat_e2e::client_suite(state.client));
          auto claimed = co_await std::move(claiming);
          if (!claimed) co_return core::fail(std::move(claimed).error());
          std::vector<crypto::Bytes> packages;
          for (const e2e::ClaimedKeyPackage& item : claimed->items) {
            packages.push_back(item.key_package);
          }
          auto learning = e2e::e2e_learn_user_keys(engine, state, token, uuid(bob));
          if (auto learned = co_await std::move(learning); !learned) co_return learned;
          const crypto::Bytes group = chat_e2e::client_create_group(state.client, chat_id).value();
          // The roster names both users before Bob's device is added below. The second call is
          // skipped if the first fails, and either failure is reported under the same code.
          if (!chat_e2e::client_bind_group_to_chat(state.client, group, chat_id).ok() ||
              !chat_e2e::client_set_roster(state.client, group, {alice, bob}).ok()) {
            co_return core::fail(core::err_from_code("e2e.local"));
          }
          // The value returned here is what e2e_post_group_start sends, and B1 joins from it when
          // start() calls sync_b1.
          auto added = chat_e2e::client_add_members(state.client, group, packages, {bob});
          if (!added.ok()) co_return core::fail(core::err_from_code(added.error().text()));
          auto posting =
              e2e::e2e_post_group_start(engine, state, token, added.value(), uuid(chat_id));
          auto posted = co_await std::move(posting);
          if (!posted) co_return core::fail(std::move(posted).error());
          co_return core::CoreResult<void>();
        });
    require(started, "starting the chat");
  }
};

}  // namespace zelto::bench
