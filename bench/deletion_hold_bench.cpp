// How long the deletion steps hold the core lock: the locked sections of `chat_apply_hidden`
// (100 ids) and `chat_apply_cleared` on a chat state of 1,000 chats, one of them with a loaded
// timeline of 10,000 messages, its pins and an open thread. Each run starts from a fresh copy of
// that state (the copy is not timed). Beside each figure stands an anchor measured in the same
// run: the bare update of the store, erasing the same messages from the timeline by `seq`.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "core/chat/client/chat_state.hpp"
#include "core/chat/deletion/cleared_apply.hpp"
#include "core/chat/deletion/hidden_apply.hpp"

namespace zelto::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t chat_count = 1'000;
constexpr std::int64_t timeline_messages = 10'000;
constexpr std::size_t hidden_ids = 100;
constexpr std::int64_t cleared_position = timeline_messages / 2;
constexpr int runs = 301;
constexpr std::uint64_t seed = 0x5eed'0022;

core::Message message(Rng& rng, const core::Uuid& chat, std::int64_t seq) {
  core::Message m;
  m.id = rng.uuid();
  m.conversation_id = chat;
  m.seq = seq;
  m.rev = seq;
  m.sender_id = rng.uuid();
  m.body = chat_text(rng);
  m.created_at = "2026-01-01T00:00:00Z";
  if (rng.chance(10)) {
    core::Attachment file;
    file.id = rng.uuid();
    m.attachments.push_back(file);
  }
  return m;
}

struct World {
  chat::ChatState state;
  core::Uuid big_chat;
  std::vector<core::Uuid> hidden;        // spread over the timeline, the newest among them
  std::vector<std::int64_t> hidden_seq;  // the same messages' seqs
};

World make_world() {
  Rng rng(seed);
  World world;
  chat::ChatState& state = world.state;
  for (std::size_t n = 0; n < chat_count; ++n) {
    core::ConversationSummary row;
    row.id = rng.uuid();
    row.kind = core::ConversationKind::group;
    row.last_seq = timeline_messages;
    state.list.conversations.emplace(row.id, row);
    if (n == 0) world.big_chat = row.id;
  }
  chat::Timeline& timeline = state.timelines.hold(world.big_chat);
  for (std::int64_t seq = 1; seq <= timeline_messages; ++seq) {
    timeline.messages.emplace(seq, message(rng, world.big_chat, seq));
  }
  core::ConversationSummary& row = state.list.conversations[world.big_chat];
  row.last_message = timeline.messages.rbegin()->second;
  for (std::int64_t seq = 10; seq <= timeline_messages; seq += 200) {
    state.history.pins[world.big_chat].push_back(timeline.messages[seq]);
  }
  chat::OpenThread thread;
  thread.root = timeline.messages[timeline_messages - 50];
  state.threads.open_thread = thread;
  const std::int64_t step = timeline_messages / static_cast<std::int64_t>(hidden_ids);
  for (std::int64_t seq = timeline_messages; world.hidden.size() < hidden_ids; seq -= step) {
    world.hidden.push_back(timeline.messages[seq].id);
    world.hidden_seq.push_back(seq);
  }
  return world;
}

struct Figures {
  double median_us = 0;
  double worst_us = 0;
};

// The parts of the state the world fills. The state as a whole does not copy: its outbox holds
// running upload tasks.
chat::ChatState copy_of(const chat::ChatState& original) {
  chat::ChatState state;
  state.list.conversations = original.list.conversations;
  state.timelines = original.timelines;
  state.history.pins = original.history.pins;
  state.threads.open_thread = original.threads.open_thread;
  return state;
}

// `section` timed on a fresh copy of the state each run.
Figures measure(const chat::ChatState& original,
                const std::function<void(chat::ChatState&)>& section) {
  std::vector<double> times;
  times.reserve(runs);
  for (int run = 0; run < runs; ++run) {
    chat::ChatState state = copy_of(original);
    const auto start = Clock::now();
    section(state);
    const auto end = Clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

void report(const char* name, const Figures& step, const Figures& anchor) {
  std::printf("%-40s median %9.1f us  worst %9.1f us\n", name, step.median_us, step.worst_us);
  std::printf("%-40s median %9.1f us  worst %9.1f us\n", "  anchor: bare timeline erase",
              anchor.median_us, anchor.worst_us);
  std::printf("%-40s median x%.1f\n", "  ratio", step.median_us / anchor.median_us);
}

}  // namespace
}  // namespace zelto::bench

int main() {
  using namespace zelto;
  const bench::World world = bench::make_world();
  const core::Uuid chat = world.big_chat;

  const auto hidden = bench::measure(world.state, [&](chat::ChatState& state) {
    (void)chat::chat_hide_loaded(state, chat, world.hidden);
  });
  const auto hidden_anchor = bench::measure(world.state, [&](chat::ChatState& state) {
    auto& messages = state.timelines.hold(chat).messages;
    for (std::int64_t seq : world.hidden_seq) messages.erase(seq);
  });
  bench::report("chat_apply_hidden, 100 ids (lock held)", hidden, hidden_anchor);

  const auto cleared = bench::measure(world.state, [&](chat::ChatState& state) {
    (void)chat::chat_clear_loaded(state, chat, bench::cleared_position);
  });
  const auto cleared_anchor = bench::measure(world.state, [&](chat::ChatState& state) {
    auto& messages = state.timelines.hold(chat).messages;
    messages.erase(messages.begin(), messages.upper_bound(bench::cleared_position));
  });
  bench::report("chat_apply_cleared, to 5,000 (lock held)", cleared, cleared_anchor);
  return 0;
}
