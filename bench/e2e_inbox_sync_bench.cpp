// A device reading 2,000 encrypted texts from its inbox, in pages of 200 over loopback from the
// tests' fake key service: each page fetched, handed to the group encryption client, drained
// into the account's local history and acknowledged. Beside it, the group encryption client's
// own processing of the same items (client_process_item, in batches of the same pages) on the
// same state: the engine's share is the requests, the drain and the history. Both start from a
// copy of the same files every iteration. Prints items per second and the ratio of the two rates.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_session.hpp"
#include "bench/bench_support.hpp"
#include "bench/e2e_chat_pair.hpp"
#include "bench/ratio_reporter.hpp"
#include "chat-e2e/client/chat_groups.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/client/server_items.hpp"
#include "chat-e2e/formats/payload_codec.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/inbox_sync.hpp"
#include "tests/fake_server/key_service.hpp"

namespace zelto::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t text_count = 2'000;
constexpr std::size_t page_size = 200;  // what the inbox sync asks for
constexpr std::uint64_t seed = 0x5eed'0050;
const std::string chat_id = "c0000000-0000-4000-8000-0000000000b5";

// The 2,000 texts in B1's inbox, and a copy of B1's files and inbox to start each run from.
class InboxWorld {
 public:
  InboxWorld() {
    pair_.start();
    fill_inbox();

    // B1's files as they are before the read, and its inbox.
    pair_.b1->engine.reset();
    pair_.b1->store->close_for_user(uuid(bob));
    fs::copy(pair_.b1->account_dir(), snapshot_.path() / "account", fs::copy_options::recursive);
    inbox_ = pair_.keys.change(
        [](fake::KeyServiceState& state) { return state.inboxes[bob + "/" + device_b1]; });
  }

  // B1's files and inbox as the snapshot holds them, and a freshly opened engine over them.
  void reset_b1() {
    pair_.b1->engine.reset();
    pair_.b1->store->close_for_user(uuid(bob));
    fs::remove_all(pair_.b1->account_dir());
    fs::copy(snapshot_.path() / "account", pair_.b1->account_dir(), fs::copy_options::recursive);
    pair_.keys.change([&](fake::KeyServiceState& state) {
      state.inboxes[bob + "/" + device_b1] = inbox_;
      return 0;
    });
    pair_.b1->engine = pair_.new_engine(*pair_.b1);
    require(run(pair_.runtime, e2e::e2e_engine_open(pair_.b1->engine)), "B1's engine opening");
  }

  // The group client alone on the same items, a page at a time; answers how many it applied.
  std::size_t process_items_b1() {
    std::size_t applied = 0;
    const e2e::EngineGuard guard = run(pair_.runtime, e2e::e2e_engine_lock(*pair_.b1->engine));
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

  core::CoreResult<e2e::InboxSyncResult> sync_b1() { return pair_.sync_b1(); }

  std::size_t inbox_left() { return pair_.keys.inbox(bob, device_b1).size(); }

 private:
  // A1's texts, encrypted in the group and put into B1's inbox as the service fans them out.
  void fill_inbox() {
    Rng rng(seed);
    const e2e::EngineGuard guard = run(pair_.runtime, e2e::e2e_engine_lock(*pair_.a1->engine));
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
      pair_.keys.change([&](fake::KeyServiceState& state) {
        fake::KeyServiceGroup& kept = state.groups[chat_id];
        item.seq = kept.next_seq++;
        item.epoch = kept.epoch;
        item.message_seq = item.seq;
        return 0;
      });
      pair_.keys.deliver_item(bob, device_b1, item);
      items_.push_back({chat_id + ":" + std::to_string(item.seq), data});
    }
    if (!chat_e2e::mls_store_group(client.conn, group).ok()) {
      throw std::runtime_error("A1's group was not stored");
    }
  }

  E2eChatPair pair_{{chat_id, seed, 2, 1}};
  TempFolder snapshot_;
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
