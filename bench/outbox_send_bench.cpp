// Sending 1,000 text messages through the outbox, one after another as a person would, against
// the fake server on loopback: each is queued, posted, answered and applied to the chat state.
// Reports messages per second.

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/random.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "core/api/api_client.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/wiring/chat_client_new.hpp"
#include "core/net/config.hpp"
#include "core/runtime/clock.hpp"
#include "core/runtime/runtime.hpp"
#include "core/session/account_session.hpp"
#include "core/session/sign_in.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/message_routes.hpp"

namespace zelto::bench {
namespace {

namespace asio = boost::asio;

constexpr std::size_t message_count = 1'000;
constexpr std::uint64_t seed = 0x5eed'0003;
const std::string alice_id = "a11ce000-0000-4000-8000-000000000001";
const std::string chat_id = "c0000000-0000-4000-8000-000000000001";

asio::awaitable<bool> sign_in(std::shared_ptr<chat::CoreClient> client) {
  auto signing = core::auth_sign_in(client->session(), "alice", base::SecretString("pw"));
  auto signed_in = co_await std::move(signing);
  if (!signed_in) co_return false;
  auto listing = chat::chat_refresh_list(*client);
  auto listed = co_await std::move(listing);
  co_return listed.ok();
}

// Sends the messages one after another; answers how many ended anywhere but on the server.
asio::awaitable<std::size_t> send_all(std::shared_ptr<chat::CoreClient> client, Rng& rng) {
  const core::Uuid chat = *core::Uuid::parse(chat_id);
  for (std::size_t i = 0; i < message_count; ++i) {
    auto sending = chat::chat_send(*client, chat, rng.uuid(),
                                   "message " + std::to_string(i) + " of the run", {});
    co_await std::move(sending);
  }
  co_return client->chat().with(
      [](const chat::ChatState& state) { return state.outbox.entries().size(); });
}

void BM_OutboxSend(benchmark::State& state) {
  TempFolder folder;
  core::Runtime runtime{2, 1};
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::MessageRoutes messages{chats};
  fake::FakeServer server;
  fake::install_auth_model(server, auth);
  fake::install_chat_model(server, chats);
  fake::install_message_routes(server, messages);
  server.start();
  auth.add_account({alice_id, "alice", "alice@example.com", "pw", std::nullopt, false});
  fake::ChatConversation team;
  team.id = chat_id;
  team.title = "Team";
  team.created_by = alice_id;
  team.members = {{alice_id, "owner", 0, true}};
  chats.add_conversation(team);

  auto base = core::config_check_server_url(server.base_url());
  auto api = core::api_client_new(runtime.executor(), *base, "0.5.0", server.ca_pem());
  if (!base || !api) throw std::runtime_error("no client for the fake server");
  core::AccountSessionParts parts;
  parts.api = std::move(api).value();
  parts.keychain = std::make_shared<BenchKeychain>();
  parts.device = core::DeviceContext{folder.path() / "device.json", "Bench", "0.5.0"};
  parts.store = std::make_shared<core::LocalStoreAccountFiles>(
      core::LocalStore(core::account_root(folder.path())));
  parts.clock = std::make_shared<core::SystemClock>();
  parts.random = std::make_shared<base::SeededRandom>(seed);
  parts.run_blocking = core::runtime_blocking_runner(runtime);
  auto session = std::make_shared<core::AccountSession>(runtime.executor(), std::move(parts));
  auto built =
      chat::chat_client_new(core::CoreConfig{}, session, std::make_shared<DroppedEvents>());
  if (!built) throw std::runtime_error(std::string(built.error().message()));
  std::shared_ptr<chat::CoreClient> client = std::move(built->client);
  if (!asio::co_spawn(runtime.executor(), sign_in(client), asio::use_future).get()) {
    throw std::runtime_error("could not sign in to the fake server");
  }

  Rng rng(seed);
  std::size_t left_behind = 0;
  for (auto _ : state) {
    left_behind +=
        asio::co_spawn(runtime.executor(), send_all(client, rng), asio::use_future).get();
  }
  if (left_behind != 0) state.SkipWithError("messages were left in the outbox");
  state.counters["messages_per_second"] = benchmark::Counter(
      static_cast<double>(message_count * state.iterations()), benchmark::Counter::kIsRate);

  client.reset();
  session.reset();
  server.stop();
}

BENCHMARK(BM_OutboxSend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

BENCHMARK_MAIN();
