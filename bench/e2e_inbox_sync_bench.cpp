// A device reading 2,000 encrypted texts from its inbox, in pages of 200 over loopback from the
// tests' fake key service: each page fetched, handed to the group encryption client, drained
// into the account's local history and acknowledged. Beside it, the group encryption client's
// own processing of the same items (client_process_item, in batches of the same pages) on the
// same state: the engine's share is the requests, the drain and the history. Both start from a
// copy of the same files every iteration. Prints items per second and the ratio of the two rates.

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/group_membership.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/server_items.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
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
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;

constexpr std::size_t text_count = 2'000;
constexpr std::size_t page_size = 200;  // what the inbox sync asks for
constexpr std::uint64_t seed = 0x5eed'0050;
const std::string alice = "a11ce000-0000-4000-8000-000000000001";
const std::string bob = "b0b00000-0000-4000-8000-000000000002";
const std::string device_a1 = "dddddddd-0000-4000-8000-0000000000a1";
const std::string device_b1 = "dddddddd-0000-4000-8000-0000000000b1";
const std::string chat_id = "c0000000-0000-4000-8000-0000000000b5";

core::Uuid uuid(const std::string& text) { return *core::Uuid::parse(text); }

// One signed-in, registered device with its engine over its own account root.
struct Device {
  std::string user;
  std::string device;
  fs::path folder;
  std::shared_ptr<core::AccountSession> session;
  std::optional<core::LocalStore> store;
  std::shared_ptr<e2e::E2eEngine> engine;
  std::string token;

  fs::path root() const { return folder / "files"; }
  fs::path account_dir() const { return root() / user; }
};

// Runs `f(E2eEngine&, EngineState&)` -> awaitable<T> under the device's engine lock.
template <class F>
auto with_state(core::Runtime& runtime, Device& device, F f) {
  using T = typename std::invoke_result_t<F&, e2e::E2eEngine&, e2e::EngineState&>::value_type;
  return run(runtime, [](e2e::E2eEngine& engine, F work) -> asio::awaitable<T> {
    e2e::EngineGuard guard = co_await e2e::e2e_engine_lock(engine);
    if (!guard.state()) throw std::runtime_error("the engine is not open");
    co_return co_await work(engine, *guard.state());
  }(*device.engine, std::move(f)));
}

// The 2,000 texts in B1's inbox, and a copy of B1's files and inbox to start each run from.
class InboxWorld {
 public:
  InboxWorld() {
    fake::install_auth_model(server_, auth_);
    fake::install_key_service_routes(server_, keys_);
    fake::install_chat_model(server_, chats_);
    fake::install_member_routes(server_, members_);
    server_.start();
    auto base = core::config_check_server_url(server_.base_url());
    auto api = core::api_client_new(runtime_.executor(), *base, "0.5.0", server_.ca_pem());
    if (!base || !api) throw std::runtime_error("no client for the fake server");
    api_ = std::move(api).value();
    auth_.add_account({alice, "alice", "alice@example.com", "pw", std::nullopt, false});
    auth_.add_account({bob, "bob", "bob@example.com", "pw", std::nullopt, false});
    fake::ChatConversation dm;
    dm.id = chat_id;
    dm.kind = "dm";
    dm.created_by = alice;
    dm.members = {{alice}, {bob}};
    chats_.add_conversation(dm);

    a1_ = make_device(alice, "alice", device_a1);
    b1_ = make_device(bob, "bob", device_b1);
    start_chat();
    require(sync_b1(), "B1 joining the chat");
    fill_inbox();

    // B1's files as they are before the read, and its inbox.
    b1_->engine.reset();
    b1_->store->close_for_user(uuid(bob));
    fs::copy(b1_->account_dir(), snapshot_.path() / "account", fs::copy_options::recursive);
    inbox_ = keys_.change(
        [](fake::KeyServiceState& state) { return state.inboxes[bob + "/" + device_b1]; });
  }

  ~InboxWorld() {
    a1_->engine.reset();
    if (b1_) b1_->engine.reset();
    server_.stop();
  }

  // B1's files and inbox as the snapshot holds them, and a freshly opened engine over them.
  void reset_b1() {
    b1_->engine.reset();
    b1_->store->close_for_user(uuid(bob));
    fs::remove_all(b1_->account_dir());
    fs::copy(snapshot_.path() / "account", b1_->account_dir(), fs::copy_options::recursive);
    keys_.change([&](fake::KeyServiceState& state) {
      state.inboxes[bob + "/" + device_b1] = inbox_;
      return 0;
    });
    b1_->engine = new_engine(*b1_);
    require(run(runtime_, e2e::e2e_engine_open(b1_->engine)), "B1's engine opening");
  }

  core::CoreResult<e2e::InboxSyncResult> sync_b1() {
    return with_state(runtime_, *b1_,
                      [token = b1_->token](e2e::E2eEngine& engine, e2e::EngineState& state)
                          -> asio::awaitable<core::CoreResult<e2e::InboxSyncResult>> {
                        e2e::LocalHistory history = e2e::e2e_local_history(engine, state);
                        auto syncing = e2e::e2e_inbox_sync(engine, state, token, history);
                        co_return co_await std::move(syncing);
                      });
  }

  // The group client alone on the same items, a page at a time; answers how many it applied.
  std::size_t process_items_b1() {
    std::size_t applied = 0;
    const e2e::EngineGuard guard = run(runtime_, e2e::e2e_engine_lock(*b1_->engine));
    e2e::EngineState* state = guard.state();
    if (!state) throw std::runtime_error("the engine is not open");
    for (std::size_t first = 0; first < items_.size(); first += page_size) {
      const std::vector<chat_e2e::ServerItem> page(
          items_.begin() + static_cast<std::ptrdiff_t>(first),
          items_.begin() + static_cast<std::ptrdiff_t>(std::min(first + page_size, items_.size())));
      auto outcomes = chat_e2e::client_process_item(state->client, page);
      if (!outcomes.ok()) throw std::runtime_error(outcomes.error().text());
      for (const chat_e2e::InboxOutcome& outcome : outcomes.value()) {
        applied += std::holds_alternative<chat_e2e::inbox::Message>(outcome);
      }
    }
    return applied;
  }

  std::size_t inbox_left() { return keys_.inbox(bob, device_b1).size(); }

 private:
  std::shared_ptr<e2e::E2eEngine> new_engine(Device& device) {
    return e2e::E2eEngine::create({api_, device.session, device.root(), clock_, device.store});
  }

  std::unique_ptr<Device> make_device(const std::string& user, const std::string& login,
                                      const std::string& device_id) {
    auto device = std::make_unique<Device>();
    device->user = user;
    device->device = device_id;
    device->folder = folder_.path() / device_id;
    fs::create_directories(device->folder);
    device->store.emplace(device->root());
    core::AccountSessionParts parts;
    parts.api = api_;
    parts.keychain = std::make_shared<BenchKeychain>();
    parts.device = core::DeviceContext{device->folder / "device.json", "Bench", "0.5.0"};
    parts.store = std::make_shared<core::LocalStoreAccountFiles>(*device->store);
    parts.clock = clock_;
    parts.random = std::make_shared<base::SeededRandom>(seed + device_id.back());
    parts.run_blocking = core::runtime_blocking_runner(runtime_);
    device->session = std::make_shared<core::AccountSession>(runtime_.executor(), std::move(parts));
    auth_.set_session_device(device_id);
    require(run(runtime_, core::auth_sign_in(*device->session, login, base::SecretString("pw"))),
            "signing in");
    device->token = auth_.issued_tokens().back();
    keys_.add_session(device->token, user, device_id);

    device->engine = new_engine(*device);
    require(run(runtime_, e2e::e2e_engine_open(device->engine)), "opening the engine");
    const chat_e2e::AccountKey account = chat_e2e::account_key_generate().value();
    keys_.set_account_key(user, core::base64_encode(account.public_key));
    require(with_state(runtime_, *device,
                       [&](e2e::E2eEngine& engine, e2e::EngineState& state) {
                         return e2e::e2e_register_device(engine, state, device->token, account);
                       }),
            "registering");
    require(with_state(runtime_, *device,
                       [&](e2e::E2eEngine& engine, e2e::EngineState& state) {
                         return e2e::e2e_top_up_key_packages(engine, state, device->token);
                       }),
            "uploading key packages");
    return device;
  }

  // A1 makes the chat's group with B1's claimed key package and posts its start.
  void start_chat() {
    auto started = with_state(
        runtime_, *a1_,
        [token = a1_->token](e2e::E2eEngine& engine,
                             e2e::EngineState& state) -> asio::awaitable<core::CoreResult<void>> {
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
          if (!chat_e2e::client_bind_group_to_chat(state.client, group, chat_id).ok() ||
              !chat_e2e::client_set_roster(state.client, group, {alice, bob}).ok()) {
            co_return core::fail(core::err_from_code("e2e.local"));
          }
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

  // A1's texts, encrypted in the group and put into B1's inbox as the service fans them out.
  void fill_inbox() {
    Rng rng(seed);
    const e2e::EngineGuard guard = run(runtime_, e2e::e2e_engine_lock(*a1_->engine));
    chat_e2e::E2eClient& client = guard.state()->client;
    const crypto::Bytes group_id = *chat_e2e::client_group_of_chat(client, chat_id).value();
    mls::Group group = std::move(*chat_e2e::mls_load_group(client.conn, group_id).value());
    for (std::size_t i = 0; i < text_count; ++i) {
      const core::Uuid id = rng.uuid();
      chat_e2e::Payload payload;
      payload.id = id.bytes();
      payload.at = 1'735'689'600'000;
      payload.b =
          chat_e2e::TextBody{"text " + std::to_string(i) + " of the read", std::nullopt, {}};
      const auto plaintext = chat_e2e::payload_pad(payload).value();
      auto message = group.encrypt(plaintext, {}, client.provider.random());
      const crypto::Bytes data = mls::encode_mls_message(message.value()).value();
      fake::KeyServiceItem item;
      item.conversation_id = chat_id;
      item.sender_id = alice;
      item.sender_device_id = device_a1;
      item.data = core::base64_encode(data);
      item.created_at = "2025-01-01T00:00:01Z";
      item.client_msg_id = id.to_string();
      item.message_id = id.to_string();
      keys_.change([&](fake::KeyServiceState& state) {
        fake::KeyServiceGroup& kept = state.groups[chat_id];
        item.seq = kept.next_seq++;
        item.epoch = kept.epoch;
        item.message_seq = item.seq;
        return 0;
      });
      keys_.deliver_item(bob, device_b1, item);
      items_.push_back({chat_id + ":" + std::to_string(item.seq), data});
    }
    if (!chat_e2e::mls_store_group(client.conn, group).ok()) {
      throw std::runtime_error("A1's group was not stored");
    }
  }

  core::Runtime runtime_{2, 1};
  TempFolder folder_;
  TempFolder snapshot_;
  fake::FakeServer server_;
  fake::AuthModel auth_;
  fake::KeyService keys_;
  fake::ChatModel chats_{auth_};
  fake::MemberRoutes members_{chats_};
  std::shared_ptr<core::Clock> clock_ = std::make_shared<core::SystemClock>();
  std::shared_ptr<const core::ApiClient> api_;
  std::unique_ptr<Device> a1_;
  std::unique_ptr<Device> b1_;
  std::deque<fake::KeyServiceInboxEntry> inbox_;
  std::vector<chat_e2e::ServerItem> items_;
};

InboxWorld& world() {
  static InboxWorld made;
  return made;
}

void count_items(benchmark::State& state) {
  state.counters["items_per_second"] = benchmark::Counter(
      static_cast<double>(text_count * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_E2eInboxSync(benchmark::State& state) {
  InboxWorld& made = world();
  for (auto _ : state) {
    state.PauseTiming();
    made.reset_b1();
    state.ResumeTiming();
    auto synced = made.sync_b1();
    if (!synced || synced->changed_messages.size() != text_count || made.inbox_left() != 0) {
      state.SkipWithError("the inbox was not read whole");
      break;
    }
  }
  count_items(state);
}

void BM_ClientProcessItem(benchmark::State& state) {
  InboxWorld& made = world();
  for (auto _ : state) {
    state.PauseTiming();
    made.reset_b1();
    state.ResumeTiming();
    if (made.process_items_b1() != text_count) {
      state.SkipWithError("not every item was applied");
      break;
    }
  }
  count_items(state);
}

BENCHMARK(BM_E2eInboxSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ClientProcessItem)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    // Items per second of the sync over those of the client alone: the client's time over the
    // sync's.
    const auto sync = times.seconds("BM_E2eInboxSync");
    const auto alone = times.seconds("BM_ClientProcessItem");
    if (!sync || !alone || *sync <= 0) return;
    std::printf("e2e_inbox_sync items/s over client_process_item items/s (goal >= 0.5): %.2f\n",
                *alone / *sync);
  });
}
