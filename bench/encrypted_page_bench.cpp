// A 50-message page of an encrypted chat as the page is shown it: the server lists the 50
// messages without content and each is filled from its row of a real encrypted "state.db"
// (text, mentions, reactions; every fifth with a file, every tenth with a poll). Beside it, on
// the same connection, the bare query that reads the same 50 rows of the chat in one statement;
// the ratio is what the one-row-a-message fill costs over that.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "bench/ratio_reporter.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/local_content.hpp"
#include "core/store/local_store.hpp"
#include "core/store/stored_content.hpp"

namespace zelto::bench {
namespace {

constexpr int message_count = 2000;
constexpr int page_size = 50;
constexpr std::uint64_t seed = 0x5eed'0050;

struct Account {
  TempFolder folder;
  core::LocalStore store{folder.path()};
  core::LocalStoreAccountFiles files{store};
  core::Uuid user;
  core::Uuid chat;
  core::Uuid sender;
  std::array<std::uint8_t, 32> key{};
  std::vector<core::Message> listed;  // the newest page as the server lists it
  std::string error;
};

std::unique_ptr<Account>& account_slot() {
  static std::unique_ptr<Account> account;
  return account;
}

Account& account() {
  std::unique_ptr<Account>& slot = account_slot();
  if (slot) return *slot;
  slot = std::make_unique<Account>();
  Account& a = *slot;
  Rng rng(seed);
  a.user = rng.uuid();
  a.chat = rng.uuid();
  a.sender = rng.uuid();
  a.key.fill(5);
  const std::string device = "chat:" + a.sender.to_string() + ":" + rng.uuid().to_string();
  for (int n = 1; n <= message_count; ++n) {
    core::Content content;
    content.text = chat_text(rng);
    content.mentions = {a.user};
    content.reactions = {{"👍", {a.user, a.sender}}};
    if (n % 5 == 0) {
      content.files = {core::StoredFile{rng.uuid(), std::vector<std::uint8_t>(32, 1), 4096,
                                        std::vector<std::uint8_t>(32, 2), "photo.jpg",
                                        "image/jpeg"}};
    }
    if (n % 10 == 0) content.poll = core::StoredPoll{{"yes", "no"}, false, {{a.user, {0}}}};
    const std::string body = core::content_write(content);
    const core::Uuid id = rng.uuid();
    core::NewStoredMessage row{id,
                               a.chat,
                               n,
                               device,
                               1'767'225'600'000 + n * 1000,
                               std::vector<std::uint8_t>(body.begin(), body.end()),
                               search_key_of(content.text),
                               n};
    auto stored = core::store_insert_message(a.store, a.user, a.key, row);
    if (!stored) {
      a.error = stored.error().text;
      return a;
    }
    if (n > message_count - page_size) {
      core::Message m;
      m.id = id;
      m.conversation_id = a.chat;
      m.seq = n;
      m.sender_id = a.sender;
      m.kind = core::MessageKind::encrypted;
      m.created_at = "2026-01-01T00:00:00Z";
      a.listed.push_back(std::move(m));
    }
  }
  return a;
}

void encrypted_page_filled(benchmark::State& state) {
  Account& a = account();
  if (!a.error.empty()) return state.SkipWithError(a.error.c_str());
  const core::HistoryOwner owner{a.user, a.key};
  for (auto _ : state) {
    std::vector<core::Message> page = a.listed;
    for (core::Message& m : page) core::store_apply_local_content(a.files, owner, m);
    if (page.back().kind == core::MessageKind::encrypted) {
      return state.SkipWithError("the page was not filled");
    }
    benchmark::DoNotOptimize(page);
  }
}

void encrypted_page_bare_query(benchmark::State& state) {
  Account& a = account();
  if (!a.error.empty()) return state.SkipWithError(a.error.c_str());
  for (auto _ : state) {
    auto page =
        core::store_page_messages(a.store, a.user, a.key, a.chat, message_count + 1, page_size);
    if (!page || page->size() != page_size) return state.SkipWithError("the page did not read");
    benchmark::DoNotOptimize(page);
  }
}

BENCHMARK(encrypted_page_bare_query)
    ->Name("encrypted_page/bare_query")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(encrypted_page_filled)->Name("encrypted_page/filled")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  const int status = zelto::bench::run_with_ratios(argc, argv, [](const auto& reporter) {
    reporter.print_ratio("filled page / bare query", "encrypted_page/filled",
                         "encrypted_page/bare_query");
  });
  // The database must close before the crypto library's exit handlers have run, so not from a
  // static destructor.
  zelto::bench::account_slot().reset();
  return status;
}
