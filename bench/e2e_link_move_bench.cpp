// A whole device link between two engines of one person in this process, over loopback through
// the tests' fake key service: 20,000 history rows of the approving computer moved to a new one,
// the two sides' steps run back to back as the page would call them, but without its pauses.
// Beside it, the bare insert of the same rows into a fresh local history in transactions of 200,
// the least the new computer's storing could cost. Prints rows per second, the milliseconds of
// one step on each side, and the move's speed as a share of the bare insert's (aim at 0.5).

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/random.hpp"
#include "base/sqlite.hpp"
#include "base/sqlite_transaction.hpp"
#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/formats/account_key.hpp"
#include "core/api/api_client.hpp"
#include "core/base/base64.hpp"
#include "core/chat/wiring/chat_client_new.hpp"
#include "core/e2e/device_registration.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_port.hpp"
#include "core/e2e/key_packages.hpp"
#include "core/e2e/link/link_approve.hpp"
#include "core/e2e/link/link_approve_step.hpp"
#include "core/e2e/link/link_begin.hpp"
#include "core/e2e/link/link_step.hpp"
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

namespace zelto::bench {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t row_count = 20'000;
constexpr std::size_t insert_batch = 200;
// Feeds `rng_`, so the rows, the new computers' ids and the random source of each session repeat
// from run to run. The account key and the randomness of the link itself come from elsewhere and
// differ every time.
constexpr std::uint64_t seed = 0x5eed'0070;
// One id in four roles: the account in the auth model, the owner of the account key at the key
// service, the user whose local history is opened, and `me_id` in the chat state. They must stay
// the same id for the two computers to count as one person's.
const std::string alice = "a11ce000-0000-4000-8000-000000000001";
// Also built into the `sender` of each row in make_rows, so the history reads as written on the
// approving computer.
const std::string old_device = "dddddddd-0000-4000-8000-0000000000a1";

// For text known to be a valid UUID, as the constant above is: the parse result is dereferenced
// unchecked.
core::Uuid uuid(const std::string& text) { return *core::Uuid::parse(text); }

// A history row as both sides keep it.
struct Row {
  std::string id;
  std::string conversation_id;
  // Counts from 1 within its conversation, not over the whole history.
  std::int64_t seq = 0;
  std::string sender;
  std::int64_t created_at_ms = 0;
  std::vector<std::uint8_t> body;
  std::string search_key;
};

// The seven placeholders follow the order of Row's fields, and the binds in insert_rows count on
// that. The last two columns are fixed at 0 for every row.
constexpr std::string_view insert_sql =
    "INSERT INTO e2e_message\n"
    "(id, conversation_id, seq, sender, created_at_ms, body, search_key, changed_seq, deleted)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0)";

// The rows into the account's local history, `insert_batch` to a transaction.
void insert_rows(core::LocalStore& store, const core::Uuid& user, base::SecretBytes& key,
                 const std::vector<Row>& rows) {
  // 20,000 rows make 100 rounds. Each round asks the store for the connection again, so that cost
  // is part of the bare insert's time as well.
  for (std::size_t first = 0; first < rows.size(); first += insert_batch) {
    auto inserted = store.with_connection(
        user, key.view(), [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<void> {
          auto transaction = base::sqlite::Transaction::begin(db);
          if (!transaction) return base::fail(std::move(transaction).error());
          // The `min` ends a short last batch at the final row: 450 rows would go in as 200, 200
          // and 50.
          for (std::size_t i = first; i < std::min(first + insert_batch, rows.size()); ++i) {
            const Row& row = rows[i];
            // The statement is taken from the connection's cache by its SQL text, so the text need
            // not be prepared anew for each row.
            auto statement = db.cached(insert_sql);
            if (!statement) return base::fail(std::move(statement).error());
            (*statement)
                ->bind_text(1, row.id)
                .bind_text(2, row.conversation_id)
                .bind(3, row.seq)
                .bind_text(4, row.sender)
                .bind(5, row.created_at_ms)
                .bind_blob(6, row.body)
                .bind_text(7, row.search_key);
            auto stepped = (*statement)->step();
            // Reset comes before either result is looked at, so that a cached statement is not
            // left in mid-step when the step failed. The step's error is then reported first,
            // being the cause.
            auto reset = (*statement)->reset();
            if (!stepped) return base::fail(std::move(stepped).error());
            if (!reset) return base::fail(std::move(reset).error());
          }
          // The commit's result becomes the result of the whole batch, so a failed commit ends in
          // the throw below just as a failed row does.
          return transaction->commit();
        });
    if (!inserted) throw std::runtime_error("rows not inserted");
  }
}

// One computer of the person with all it needs to run: its files, its signed-in session, its
// engine, and the chat client over the engine's port. The client is built on the port and the port
// on the engine, so they are let go in that order, client first.
struct Device {
  std::string device;
  fs::path folder;
  // Empty until make_device has set `folder`, as the store is opened on root().
  std::optional<core::LocalStore> store;
  std::shared_ptr<core::AccountSession> session;
  std::shared_ptr<e2e::E2eEngine> engine;
  std::shared_ptr<e2e::EnginePort> port;
  std::shared_ptr<chat::CoreClient> client;
  std::string token;

  // A subfolder, so that device.json, which lies directly in `folder`, stays outside the store's
  // files.
  fs::path root() const { return folder / "files"; }
};

// Time and number of steps on each side. link() fills one for a single move, and BM_LinkMove adds
// them up over its iterations before taking averages.
struct MoveFigures {
  double old_seconds = 0;
  double new_seconds = 0;
  std::size_t old_steps = 0;
  std::size_t new_steps = 0;
};

// Both computers, the fake server and the rows, kept for the whole run. The constructor readies
// the approving computer with its full history once; make_new_device then supplies an empty
// partner before each link().
class LinkWorld {
 public:
  LinkWorld() {
    fake::install_auth_model(server_, auth_);
    fake::install_key_service_routes(server_, keys_);
    fake::install_chat_model(server_, chats_);
    server_.start();
    auto base = core::config_check_server_url(server_.base_url());
    auto api = core::api_client_new(runtime_.executor(), *base, "0.5.0", server_.ca_pem());
    if (!base || !api) throw std::runtime_error("no client for the fake server");
    api_ = std::move(api).value();
    auth_.add_account({alice, "alice", "alice@example.com", "pw", std::nullopt, false});
    keys_.set_account_key(alice, core::base64_encode(account_.public_key));

    make_rows();
    // Registers with `account_`, whose public half the key service was given above.
    old_ = make_device(old_device, true);
    run(runtime_,
        [](e2e::E2eEngine& engine, const chat_e2e::AccountKey& key) -> asio::awaitable<void> {
          e2e::EngineGuard guard = co_await e2e::e2e_engine_lock(engine);
          if (!guard.state() ||
              !chat_e2e::trust_store_account_key(guard.state()->client, key).ok()) {
            throw std::runtime_error("the account key is not kept");
          }
        }(*old_->engine, account_));
    // The history is opened under the engine's own account secret, so that the engine can read
    // these rows when it sends them.
    base::SecretBytes key = account_secret(*old_);
    insert_rows(*old_->store, uuid(alice), key, rows_);
  }

  ~LinkWorld() {
    // `fresh_` is null when only the bare insert ran. The engines go before the server stops, and
    // the server is stopped here because the models it serves from are declared after it and so
    // are destroyed before it.
    for (Device* device : {old_.get(), fresh_.get()}) {
      if (!device) continue;
      device->client.reset();
      device->port.reset();
      device->engine.reset();
    }
    server_.stop();
  }

  // A new computer of the person, not yet registered, in a folder of its own.
  void make_new_device() {
    // The previous computer's client, port and engine are released before its successor is built.
    // The rest of it goes when `fresh_` is assigned.
    if (fresh_) {
      fresh_->client.reset();
      fresh_->port.reset();
      fresh_->engine.reset();
    }
    fresh_ = make_device(rng_.uuid().to_string(), false);
  }

  // Moves the history once. The new computer begins the link, the approving one accepts it with
  // the id and code from that beginning, then both are stepped in turn until each has answered
  // `done`. Beginning and approving are outside the step figures but inside the benchmark's own
  // time.
  MoveFigures link() {
    base::SystemRandom random;
    auto begun = run(runtime_, e2e::e2e_link_begin(fresh_->engine, random));
    require(begun, "beginning the link");
    require(run(runtime_, e2e::e2e_link_approve(old_->engine, begun->link_id, begun->code.clone(),
                                                std::nullopt)),
            "approving the link");
    MoveFigures figures;
    bool new_done = false;
    bool old_done = false;
    // One side may finish earlier; it is then no longer stepped while the other goes on. Both
    // flags start false, so each side takes at least one step and the averages never divide by
    // zero.
    while (!new_done || !old_done) {
      if (!new_done) {
        const auto start = Clock::now();
        auto phase = run(runtime_, e2e::e2e_link_step(*fresh_->client, *fresh_->port));
        figures.new_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // A step that answers `waiting` counts too, so the milliseconds per step are an average
        // over idle steps and steps that carry rows.
        ++figures.new_steps;
        require(phase, "the new computer's step");
        new_done = finished(*phase, "the new computer");
      }
      if (!old_done) {
        const auto start = Clock::now();
        auto phase = run(runtime_, e2e::e2e_link_approve_step(*old_->client, *old_->port));
        figures.old_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++figures.old_steps;
        require(phase, "the approving computer's step");
        old_done = finished(*phase, "the approving computer");
      }
    }
    return figures;
  }

  // The rows into a history of their own, as the anchor.
  void bare_insert() {
    // A new folder each time, so the rows never meet those of an earlier iteration. Making the
    // store, fetching the key and closing are all within the measured time.
    TempFolder folder;
    core::LocalStore store(folder.path());
    base::SecretBytes key = account_secret(*old_);
    insert_rows(store, uuid(alice), key, rows_);
    store.close_for_user(uuid(alice));
  }

 private:
  // True ends the stepping of that side, false asks for another step. Any phase other than these
  // four stops the run with the side and the phase named, so a broken link is not reported as a
  // fast one.
  static bool finished(e2e::LinkPhase phase, const char* side) {
    if (phase == e2e::LinkPhase::done) return true;
    if (phase == e2e::LinkPhase::waiting || phase == e2e::LinkPhase::confirmed ||
        phase == e2e::LinkPhase::moving) {
      return false;
    }
    throw std::runtime_error(std::string(side) + " answered " +
                             std::string(e2e::link_phase_name(phase)));
  }

  void make_rows() {
    const std::string sender = "chat:" + alice + ":" + old_device;
    const std::string chats[] = {rng_.uuid().to_string(), rng_.uuid().to_string(),
                                 rng_.uuid().to_string()};
    for (std::size_t i = 0; i < row_count; ++i) {
      Row row;
      row.id = rng_.uuid().to_string();
      // The rows are dealt out in turn to three conversations: rows 0, 1 and 2 are `seq` 1 of
      // each, row 3 is `seq` 2 of the first, and the last, row 19,999, is `seq` 6,667 of the
      // second. Thus `seq` has no gaps within a conversation.
      row.conversation_id = chats[i % 3];
      row.seq = static_cast<std::int64_t>(i / 3 + 1);
      row.sender = sender;
      row.created_at_ms = 1'735'689'600'000 + static_cast<std::int64_t>(i) * 1000;
      // A stored body of a short text message, and its search key.
      row.body.resize(120 + rng_.below(200));
      // Random filler, not an encoded message: only its size is meant to resemble a real body.
      for (std::uint8_t& byte : row.body) byte = static_cast<std::uint8_t>(rng_.next());
      row.search_key = "text " + std::to_string(i) + " of the history";
      rows_.push_back(std::move(row));
    }
  }

  // Hands out a clone, so the engine's lock is held only for the copying and not while the rows
  // are inserted.
  base::SecretBytes account_secret(Device& device) {
    return run(runtime_, [](e2e::E2eEngine& engine) -> asio::awaitable<base::SecretBytes> {
      e2e::EngineGuard guard = co_await e2e::e2e_engine_lock(engine);
      if (!guard.state()) throw std::runtime_error("the engine is not open");
      co_return guard.state()->account_secret.clone();
    }(*device.engine));
  }

  // Builds a signed-in computer with an open engine and a chat client. With `registered` it also
  // registers the device and uploads its key packages; without, it stops short of that, as a
  // computer about to be linked must.
  std::unique_ptr<Device> make_device(const std::string& device_id, bool registered) {
    auto device = std::make_unique<Device>();
    device->device = device_id;
    device->folder = folder_.path() / device_id;
    fs::create_directories(device->folder);
    device->store.emplace(device->root());
    core::AccountSessionParts parts;
    parts.api = api_;
    // Each computer has its own keychain, so neither finds the other's secrets.
    parts.keychain = std::make_shared<BenchKeychain>();
    parts.device = core::DeviceContext{device->folder / "device.json", "Bench", "0.5.0"};
    parts.store = std::make_shared<core::LocalStoreAccountFiles>(*device->store);
    parts.clock = clock_;
    parts.random = std::make_shared<base::SeededRandom>(rng_.next());
    parts.run_blocking = core::runtime_blocking_runner(runtime_);
    device->session = std::make_shared<core::AccountSession>(runtime_.executor(), std::move(parts));
    // Set before signing in, so that the session belongs to this device. The token is then read as
    // the last one issued, which holds because sign-ins here run one at a time.
    auth_.set_session_device(device_id);
    require(run(runtime_, core::auth_sign_in(*device->session, "alice", base::SecretString("pw"))),
            "signing in");
    device->token = auth_.issued_tokens().back();
    // The key service keeps its own list of sessions, and must know whose token this is before the
    // engine uses it.
    keys_.add_session(device->token, alice, device_id);
    device->engine =
        e2e::E2eEngine::create({api_, device->session, device->root(), clock_, device->store});
    require(run(runtime_, e2e::e2e_engine_open(device->engine)), "opening the engine");
    device->port = e2e::EnginePort::create(device->engine, runtime_.executor());
    auto built = chat::chat_client_new({}, device->session, std::make_shared<DroppedEvents>(),
                                       {device->port});
    if (!built) throw std::runtime_error("no chat client");
    device->client = std::move(built->client);
    device->client->chat().with([](chat::ChatState& state) { state.me_id = uuid(alice); });
    if (!registered) return device;
    Device& made = *device;
    auto registering = [](Device& made, const chat_e2e::AccountKey& key) -> asio::awaitable<void> {
      // One guard covers both calls, since `state` is valid only while it is held. Registration
      // comes first: the key packages are uploaded for a device the service already knows.
      e2e::EngineGuard guard = co_await e2e::e2e_engine_lock(*made.engine);
      e2e::EngineState* state = guard.state();
      if (!state) throw std::runtime_error("the engine is not open");
      auto registration = co_await e2e::e2e_register_device(*made.engine, *state, made.token, key);
      require(registration, "registering");
      auto stocked = co_await e2e::e2e_top_up_key_packages(*made.engine, *state, made.token);
      require(stocked, "uploading key packages");
    };
    run(runtime_, registering(made, account_));
    return device;
  }

  // Declared first and so destroyed last: the sessions, ports and API client were all given its
  // executor.
  core::Runtime runtime_{2, 1};
  TempFolder folder_;
  fake::FakeServer server_;
  fake::AuthModel auth_;
  fake::KeyService keys_;
  fake::ChatModel chats_{auth_};
  std::shared_ptr<core::Clock> clock_ = std::make_shared<core::SystemClock>();
  std::shared_ptr<const core::ApiClient> api_;
  Rng rng_{seed};
  chat_e2e::AccountKey account_ = chat_e2e::account_key_generate().value();
  std::vector<Row> rows_;
  std::unique_ptr<Device> old_;
  std::unique_ptr<Device> fresh_;
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup is not
// measured. Both benchmarks share the one world.
LinkWorld& world() {
  static LinkWorld made;
  return made;
}

void BM_LinkMove(benchmark::State& state) {
  LinkWorld& link = world();
  MoveFigures total;
  for (auto _ : state) {
    state.PauseTiming();
    // Signing in and opening the engine are left out of the time; only the link itself is
    // measured.
    link.make_new_device();
    state.ResumeTiming();
    const MoveFigures figures = link.link();
    total.old_seconds += figures.old_seconds;
    total.new_seconds += figures.new_seconds;
    total.old_steps += figures.old_steps;
    total.new_steps += figures.new_steps;
  }
  // A rate over the whole measured time: three iterations count as 60,000 rows.
  state.counters["rows_per_second"] = benchmark::Counter(
      static_cast<double>(row_count * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["old_ms_per_step"] =
      1000 * total.old_seconds / static_cast<double>(total.old_steps);
  state.counters["new_ms_per_step"] =
      1000 * total.new_seconds / static_cast<double>(total.new_steps);
  // Steps per link, averaged over the iterations.
  state.counters["old_steps"] =
      static_cast<double>(total.old_steps) / static_cast<double>(state.iterations());
  state.counters["new_steps"] =
      static_cast<double>(total.new_steps) / static_cast<double>(state.iterations());
}

void BM_BareInsert(benchmark::State& state) {
  LinkWorld& link = world();
  for (auto _ : state) link.bare_insert();
  state.counters["rows_per_second"] = benchmark::Counter(
      static_cast<double>(row_count * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LinkMove)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    const auto moved = times.seconds("BM_LinkMove");
    const auto inserted = times.seconds("BM_BareInsert");
    // Nothing is printed when either time is missing, for instance when a filter ran only one of
    // the two.
    if (!moved || !inserted || *moved <= 0) return;
    std::printf("link move speed as a share of the bare insert's (aim at least 0.5): %.2f\n",
                *inserted / *moved);
  });
}
