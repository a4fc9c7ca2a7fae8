// Sending 1,000 text messages through the outbox, one after another as a person would, against
// the fake server on loopback: each is queued, posted, answered and applied to the chat state.
// Reports messages per second beside the anchor measured in the same iteration: a bare libcurl
// client making the same POSTs (same path, token and body, HTTP/2 over TLS, one kept connection)
// one after another to the same server, and the ratio of the two.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "core/api/api_client.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/list/list_refresh.hpp"
#include "core/chat/outbox/outbox_send.hpp"
#include "core/chat/outbox/send_pending.hpp"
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
// Feeds two generators in BM_OutboxSend, the session's random source and the Rng that makes the
// message ids, so both start from the same state in each run.
constexpr std::uint64_t seed = 0x5eed'0003;
const std::string alice_id = "a11ce000-0000-4000-8000-000000000001";
// Has to parse as a UUID, since send_all and bare_posts dereference the parse result directly;
// bare_posts also puts the text itself into the URL.
const std::string chat_id = "c0000000-0000-4000-8000-000000000001";

// Signs in, then refreshes the chat list, and answers false at the first of the two that fails.
// The client comes by value so that the coroutine's frame shares ownership of it while suspended.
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
    // The next send starts only when this one has completed. Its result is not looked at here: a
    // message that did not get through shows up in the count of outbox entries below.
    auto sending = chat::chat_send(*client, chat, rng.uuid(),
                                   "message " + std::to_string(i) + " of the run", {});
    co_await std::move(sending);
  }
  // Zero means the outbox has drained. An entry that stays behind is counted again by each later
  // call, so the caller's sum is good only for a comparison with zero.
  co_return client->chat().with(
      [](const chat::ChatState& state) { return state.outbox.entries().size(); });
}

// The anchor: the same POSTs through one curl handle, one after another, each answer read
// whole. Answers how many were not accepted.
std::size_t bare_posts(const std::string& base_url, const std::string& ca_pem,
                       const std::string& token, Rng& rng) {
  const core::Uuid chat = *core::Uuid::parse(chat_id);
  const std::string url = base_url + "v1/conversations/" + chat_id + "/messages";
  // A new handle for each call, so connecting and the TLS handshake fall inside the caller's
  // timing, once for the 1,000 posts that then reuse the connection.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  curl_slist* lines = curl_slist_append(nullptr, ("authorization: Bearer " + token).c_str());
  lines = curl_slist_append(lines, "content-type: application/json");
  // A header name with nothing after the colon makes curl leave that header out, so no post waits
  // for a 100 Continue.
  lines = curl_slist_append(lines, "Expect:");
  // curl keeps only the pointer to this list, so it has to live until the last transfer is done.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(lines, &curl_slist_free_all);
  curl_blob ca{const_cast<char*>(ca_pem.data()), ca_pem.size(), CURL_BLOB_COPY};
  std::string answer;
  // The unary plus turns the lambda into a plain function pointer, which the variadic
  // curl_easy_setopt needs. Returning anything but the full byte count would make curl abort the
  // transfer.
  auto keep = +[](char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  };
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &ca);
  // Keeps curl from using signals, which matter to the whole process, and the runtime's threads
  // live in it.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&answer));
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  std::size_t refused = 0;
  for (std::size_t i = 0; i < message_count; ++i) {
    chat::OutboxEntry entry;
    entry.client_msg_id = rng.uuid();
    entry.conversation_id = chat;
    entry.body = "message " + std::to_string(i) + " of the run";
    // The body comes from the outbox's own serializer, so both sides post the same JSON shape.
    const std::string body = chat::outbox_request_body(entry, {}, false);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // curl does not copy the body: the string must stay unchanged until curl_easy_perform returns,
    // which its scope in the loop ensures.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.c_str());
    answer.clear();
    long status = 0;
    // Integer division keeps the class of the status: 201 / 100 is 2 and passes, 404 / 100 is 4
    // and is counted. A failed transfer is counted without reading a status.
    if (curl_easy_perform(e) != CURLE_OK ||
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status / 100 != 2) {
      ++refused;
    }
  }
  return refused;
}

// Setup and sign-in happen once, before the loop, and stay out of the timing. The models are
// declared before the server that uses them, so they are destroyed after it.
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
  // Runs the coroutine on the runtime's executor and blocks this thread until it ends; get() also
  // rethrows an exception that escaped it.
  if (!asio::co_spawn(runtime.executor(), sign_in(client), asio::use_future).get()) {
    throw std::runtime_error("could not sign in to the fake server");
  }

  // Read after sign-in, so the bare client can post with the token issued last.
  const std::vector<std::string> tokens = auth.issued_tokens();
  if (tokens.empty()) throw std::runtime_error("the fake server issued no token");

  using clock = std::chrono::steady_clock;
  Rng rng(seed);
  std::size_t left_behind = 0;
  std::size_t refused = 0;
  std::vector<double> ratios;
  double outbox_seconds = 0;
  double bare_seconds = 0;
  // The fake server slows as it holds more messages, so the two take turns at going first.
  bool bare_first = false;
  for (auto _ : state) {
    const auto time_outbox = [&] {
      const auto start = clock::now();
      left_behind +=
          asio::co_spawn(runtime.executor(), send_all(client, rng), asio::use_future).get();
      return std::chrono::duration<double>(clock::now() - start).count();
    };
    const auto time_bare = [&] {
      const auto start = clock::now();
      refused += bare_posts(server.base_url(), server.ca_pem(), tokens.back(), rng);
      return std::chrono::duration<double>(clock::now() - start).count();
    };
    double outbox = 0;
    double bare = 0;
    if (bare_first) {
      bare = time_bare();
      outbox = time_outbox();
    } else {
      outbox = time_outbox();
      bare = time_bare();
    }
    bare_first = !bare_first;
    // Only the outbox's time becomes the benchmark's reported time; the bare run shows up in the
    // counters alone.
    state.SetIterationTime(outbox);
    outbox_seconds += outbox;
    bare_seconds += bare;
    // Times are inverse to rates, so this is the outbox's rate as a share of the bare client's: 2
    // s bare against 4 s through the outbox gives 0.5.
    ratios.push_back(bare / outbox);
  }
  if (left_behind != 0) state.SkipWithError("messages were left in the outbox");
  if (refused != 0) state.SkipWithError("the bare client's posts were refused");
  const double sent_count = static_cast<double>(message_count * state.iterations());
  state.counters["messages_per_second"] = sent_count / outbox_seconds;
  state.counters["bare_curl_per_second"] = sent_count / bare_seconds;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t half = ratios.size() / 2;
  // With six ratios, half is 3 and the median is the mean of ratios[2] and ratios[3]. An empty
  // vector would index out of range, so at least one iteration has to run.
  state.counters["ratio_to_bare_median"] =
      ratios.size() % 2 == 1 ? ratios[half] : (ratios[half - 1] + ratios[half]) / 2;

  // The client and session handles are released while the server is still running, and the server
  // stops last.
  client.reset();
  session.reset();
  server.stop();
}

// An even number of iterations lets each side go first equally often, three times each.
// UseManualTime makes the library take the value given to SetIterationTime.
BENCHMARK(BM_OutboxSend)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

}  // namespace
}  // namespace zelto::bench

// The plain main is enough, because both sides are timed inside one benchmark and their ratio is
// already a counter.
BENCHMARK_MAIN();
