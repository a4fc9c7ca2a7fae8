// The local copy of an account with 1,000 conversations: building it from the chat state and
// writing it into a real encrypted "state.db", then reading it back and restoring it into a
// fresh chat state. Each reports its time and the peak resident memory while it ran.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "core/chat/client/chat_state.hpp"
#include "core/chat/local_copy/local_copy_build.hpp"
#include "core/chat/local_copy/local_copy_restore.hpp"
#include "core/store/local_copy.hpp"
#include "core/store/local_store.hpp"

namespace zelto::bench {
namespace {

using namespace std::chrono_literals;

// The first 200 of these chats also hold 80 loaded messages each, so the state carries 16,000
// timeline messages besides the 1,000 last messages in the rows.
constexpr std::size_t chat_count = 1'000;
// Chats opened during the run: their details and loaded history are in the state. The most
// recently active ones are among them, so the copy keeps its full 30 details and timelines.
constexpr std::size_t opened_chats = 200;
// Also the lowest last_seq a chat can get in fill_state, so a loaded history is always 80 messages
// long and never reaches below seq 1.
constexpr std::size_t loaded_messages = 80;
constexpr std::size_t people_count = 300;
// Everything in the account is drawn from one generator in a fixed order. Adding, removing or
// moving a draw changes all data after it, and figures from before and after no longer measure the
// same account.
constexpr std::uint64_t seed = 0x5eed'0002;
// A fixed time instead of the clock, so the dates do not depend on the day of the run. write_copy
// passes it to the snapshot too.
constexpr auto newest_activity = std::chrono::sys_seconds{} + 1'780'000'000s;  // mid 2026

// gmtime_r breaks the time down in UTC, which the literal Z in the format promises. The result is
// 20 characters and fits the buffer with its terminator.
std::string rfc3339(std::chrono::sys_seconds at) {
  const std::time_t t = at.time_since_epoch().count();
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

core::User person(Rng& rng, std::size_t n) {
  core::User user;
  user.id = rng.uuid();
  user.username = "user" + std::to_string(n);
  user.display_name = std::string(english_words().pick(rng)) + " " + std::to_string(n);
  if (rng.chance(50)) user.last_seen = core::LastSeen::recently;
  return user;
}

core::Message message(Rng& rng, const core::Uuid& chat, std::int64_t seq,
                      const std::vector<core::User>& people, std::chrono::sys_seconds at) {
  core::Message m;
  m.id = rng.uuid();
  m.conversation_id = chat;
  m.seq = seq;
  m.rev = seq;
  m.sender_id = people[rng.below(people.size())].id;
  m.client_msg_id = rng.uuid();
  m.body = chat_text(rng);
  m.created_at = rfc3339(at);
  if (rng.chance(10)) {
    core::Reaction reaction;
    reaction.emoji = rng.chance(50) ? "👍" : "😂";
    // The count is 1 to 3 and the loop adds exactly that many ids, so the two agree: a draw of 2
    // gives a count of 3 and three ids.
    reaction.count = 1 + static_cast<std::int64_t>(rng.below(3));
    for (std::int64_t i = 0; i < reaction.count; ++i) {
      reaction.user_ids.push_back(people[rng.below(people.size())].id);
    }
    m.reactions.push_back(std::move(reaction));
  }
  if (rng.chance(5)) m.edited_at = rfc3339(at + 60s);
  if (rng.chance(5)) m.mentions.push_back(people[rng.below(people.size())].id);
  return m;
}

// The order of members matters: store takes its path from folder, so folder must be made first,
// and it outlives store because members are destroyed in reverse. The mutex makes the type
// impossible to copy or move, so it is built in place behind a pointer.
struct Account {
  TempFolder folder;
  core::LocalStore store{folder.path() / "accounts"};
  std::vector<std::uint8_t> key;
  core::Me me;
  chat::ChatState state;
  std::mutex clear_mutex;
  std::uint64_t clear_count = 0;
};

// Chat i was last active before chat i - 1, so the first opened_chats are the most recent.
void fill_state(Account& account, Rng& rng) {
  std::vector<core::User> people;
  for (std::size_t i = 0; i < people_count; ++i) people.push_back(person(rng, i));

  std::chrono::sys_seconds activity = newest_activity;
  for (std::size_t i = 0; i < chat_count; ++i) {
    // Each step back is 60 to 43,259 seconds, never zero, so no two chats share an activity time.
    // At about six hours on average, 1,000 chats span roughly 250 days.
    activity -= std::chrono::seconds(60 + rng.below(12 * 3600));
    core::ConversationSummary row;
    row.id = rng.uuid();
    // Draws 0 to 12 give a dm, 13 to 18 a group and 19 a channel: 65, 30 and 5 percent.
    const std::size_t kind = rng.below(20);
    row.kind = kind < 13   ? core::ConversationKind::dm
               : kind < 19 ? core::ConversationKind::group
                           : core::ConversationKind::channel;
    if (row.kind == core::ConversationKind::dm) {
      row.other_user = people[rng.below(people.size())];
      row.member_count = 2;
    } else {
      row.title =
          std::string(english_words().pick(rng)) + " " + std::string(english_words().pick(rng));
      row.member_count = static_cast<std::int32_t>(
          3 + rng.below(row.kind == core::ConversationKind::channel ? 400 : 40));
    }
    row.encrypted = rng.chance(10);
    // Between 80 and 5,079. With at most 40 unread, last_read_seq stays at 40 or above.
    row.last_seq = static_cast<std::int64_t>(loaded_messages + rng.below(5'000));
    row.last_rev = row.last_seq;
    row.unread_count = rng.chance(30) ? static_cast<std::int64_t>(1 + rng.below(40)) : 0;
    row.last_read_seq = row.last_seq - row.unread_count;
    row.muted = rng.chance(10);
    row.settings = core::chat_settings_default();
    if (rng.chance(5))
      row.draft =
          core::Draft{std::nullopt, chat_text(rng), std::nullopt, std::nullopt, rfc3339(activity)};
    row.last_message = message(rng, row.id, row.last_seq, people, activity);
    row.last_message_at = rfc3339(activity);

    if (i < opened_chats) {
      core::Conversation details;
      details.id = row.id;
      details.kind = row.kind;
      details.encrypted = row.encrypted;
      details.title = row.title;
      details.created_by = people[rng.below(people.size())].id;
      details.last_seq = row.last_seq;
      details.last_rev = row.last_rev;
      details.created_at = rfc3339(activity - 24h * 200);
      details.member_count = row.member_count;
      // A channel's members are read page by page, so its details come without them.
      if (row.kind != core::ConversationKind::channel) {
        for (std::int32_t m = 0; m < row.member_count; ++m) {
          core::Member member;
          member.user = people[rng.below(people.size())];
          member.role = m == 0 ? core::MemberRole::owner : core::MemberRole::member;
          member.last_read_seq = row.last_read_seq;
          details.members.push_back(std::move(member));
        }
      }
      account.state.list.details.emplace(row.id, std::move(details));

      chat::Timeline timeline;
      // With last_seq 100 this is 21, and 21 to 100 are the 80 messages held. With last_seq 80 it
      // is 1, and has_more_before comes out false.
      const std::int64_t first = row.last_seq - static_cast<std::int64_t>(loaded_messages) + 1;
      for (std::int64_t seq = first; seq <= row.last_seq; ++seq) {
        // Messages lie one minute apart and the newest falls exactly on the chat's activity: for
        // last_seq 100, seq 21 is 79 minutes earlier.
        const auto at = activity - std::chrono::minutes(row.last_seq - seq);
        timeline.messages.emplace(seq, message(rng, row.id, seq, people, at));
      }
      timeline.newest_seq = row.last_seq;
      timeline.has_more_before = first > 1;
      account.state.timelines.hold(row.id) = std::move(timeline);
    }
    // Must stay the last use of row in the loop, since its contents are moved away here and the
    // block above still reads them.
    account.state.list.conversations.emplace(row.id, std::move(row));
  }
}

// Made on first use; closed by main before exit (see there).
std::unique_ptr<Account>& account_slot() {
  static std::unique_ptr<Account> slot;
  return slot;
}

// Both benchmarks call this before their timed loop, so making the account is not in their times,
// and whichever runs first makes it for both.
Account& account() {
  std::unique_ptr<Account>& slot = account_slot();
  if (!slot) {
    slot = std::make_unique<Account>();
    Rng rng(seed);
    for (int i = 0; i < 32; ++i) slot->key.push_back(static_cast<std::uint8_t>(rng.next()));
    slot->me.id = rng.uuid();
    slot->me.username = "me";
    slot->me.display_name = "Me";
    // The state and me must name the same person; the read benchmark loads the copy by this id
    // too.
    slot->state.me_id = slot->me.id;
    fill_state(*slot, rng);
  }
  return *slot;
}

// Building the snapshot and storing it both count towards the write time. clear_count is not
// changed anywhere here, so the count passed by value matches the one passed with the mutex.
core::StoreResult<void> write_copy(Account& account) {
  const core::Snapshot copy =
      chat::chat_snapshot_from_state(account.state, account.me, newest_activity);
  return core::store_write_snapshot(account.store,
                                    core::ClearCount{account.clear_mutex, account.clear_count},
                                    account.clear_count, account.key, copy);
}

// Starts the peak over again at the present resident size; reports it when the run ends.
class PeakMemory {
 public:
  // The reset has to come before the first reading. Make this object after the account and any
  // warm-up write, so that their memory counts as the starting size and not as growth.
  PeakMemory() {
    if (!reset_peak_memory()) {
      std::fprintf(stderr, "the peak cannot be reset here; it is the whole run's\n");
    }
    start_ = memory_now();
  }
  void report(benchmark::State& state) const {
    const Memory end = memory_now();
    state.counters["rss_before_MiB"] = mib(start_.rss_kib);
    state.counters["peak_rss_MiB"] = mib(end.peak_rss_kib);
    // Growth is the peak at the end less the resident size at the start. If the reset failed, the
    // peak may date from making the account.
    state.counters["peak_growth_MiB"] = mib(end.peak_rss_kib - start_.rss_kib);
  }

 private:
  Memory start_;
};

void local_copy_write(benchmark::State& state) {
  Account& acc = account();
  // The first write opens the database; a running client keeps it open.
  if (auto first = write_copy(acc); !first) {
    state.SkipWithError(first.error().text.c_str());
    return;
  }
  const PeakMemory peak;
  for (auto _ : state) {
    if (auto written = write_copy(acc); !written) {
      state.SkipWithError(written.error().text.c_str());
      return;
    }
  }
  peak.report(state);
  // Built again only to measure its size, after the peak is reported, so that this extra copy and
  // its serialised bytes stay out of the memory figures.
  const core::Snapshot copy = chat::chat_snapshot_from_state(acc.state, acc.me, newest_activity);
  state.counters["copy_KiB"] = static_cast<double>(core::snapshot_write(copy).size()) / 1024.0;
  state.counters["chats"] = static_cast<double>(copy.conversations.size());
}

void local_copy_read(benchmark::State& state) {
  Account& acc = account();
  // Writes the copy first, untimed, so this benchmark also works when a filter runs it alone.
  if (auto written = write_copy(acc); !written) {
    state.SkipWithError(written.error().text.c_str());
    return;
  }
  const PeakMemory peak;
  std::size_t restored_chats = 0;
  for (auto _ : state) {
    std::optional<core::Snapshot> copy = core::store_load_snapshot(acc.store, acc.me.id, acc.key);
    if (!copy) {
      state.SkipWithError("the copy did not read back");
      return;
    }
    // Made anew each round, so every restore starts from an empty state. Freeing it falls inside
    // the timed loop, and rounds do not pile up in the peak.
    chat::ChatState restored;
    restored.me_id = acc.me.id;
    chat::chat_restore_snapshot(restored, std::move(*copy));
    restored_chats = restored.list.conversations.size();
    benchmark::DoNotOptimize(restored);
  }
  peak.report(state);
  state.counters["chats"] = static_cast<double>(restored_chats);
}

BENCHMARK(local_copy_write)->Name("local_copy/write")->Unit(benchmark::kMillisecond);
BENCHMARK(local_copy_read)->Name("local_copy/read")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto::bench

// Written out instead of using the library's ready-made main, because the account must be closed
// between Shutdown and the return. The early return comes before any benchmark has run, when there
// is no account to close.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The database must close before the crypto library's exit handlers have run, so not from a
  // static destructor.
  zelto::bench::account_slot().reset();
  return 0;
}
