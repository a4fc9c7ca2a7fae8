// The local message search over a stored history of 100,000 messages (or as many as
// --messages=N asks) in a real encrypted "state.db": each query of a fixed set on its own, beside
// the bare full-text query that asks the index alone for as many rows on the same connection (they
// take turns, so a busy machine slows all alike), with the ratio of their medians; then the median
// and the worst time of one query over the whole set. The history is made once per run, from a
// fixed seed; a history of more messages than the default is kept in the temporary folder and
// reused by later runs of the same size and schema version, as making a million messages takes
// minutes.
//
// The bare query runs in two orders: the index's own, oldest row first, and newest row first as
// the search answers. Walking the index backwards costs FTS5 about twice as much, so the first
// ratio carries that cost and the second shows what the search adds to the index's own answer.
// A third query walks the index newest row first too and reads, for each row, the columns an
// answer shows from the message table: the least any search that returns those rows must do,
// so its ratio shows what the search adds beyond that one lookup a row.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.hpp"
#include "core/chat/search/local_search.hpp"
#include "core/chat/search/search_match_expression.hpp"
#include "core/store/local_db.hpp"
#include "core/store/local_store.hpp"

namespace zelto::bench {
namespace {

constexpr std::size_t default_message_count = 100'000;
constexpr std::size_t chat_count = 400;
constexpr std::size_t people_count = 60;
constexpr std::uint64_t seed = 0x5eed'0001;
constexpr std::int64_t first_message_ms = 1'767'225'600'000;  // 2026-01-01

struct Query {
  std::string_view label;
  std::string_view key;   // as the person typed it, already normalised
  bool one_chat = false;  // only the busiest chat
};

// Words match as prefixes, so short keys are the substring-like searches of someone still
// typing; the one-letter key is the widest of them.
constexpr Query queries[] = {
    {"common_word", "meeting"},          {"least_common_word", "changelog"},
    {"absent_word", "zeppelin"},         {"two_words", "budget review"},
    {"phrase", "\"release notes\""},     {"left_out_word", "report -draft"},
    {"prefix_one_letter", "a"},          {"prefix_short", "rep"},
    {"prefix_long", "migrat"},           {"arabic_word", "مرحبا"},
    {"arabic_prefix", "اجتم"},           {"arabic_phrase", "\"ملف المشروع\""},
    {"mixed_scripts", "meeting اجتماع"}, {"one_chat_word", "report", true},
};

// As --messages=N set it.
std::size_t& message_count() {
  static std::size_t count = default_message_count;
  return count;
}

// Where a kept history lives, and the file that says it was stored whole.
std::filesystem::path kept_history_folder() {
  return std::filesystem::temp_directory_path() /
         ("zelto-bench-local-search-" + std::to_string(message_count()) + "-v" +
          std::to_string(core::store_schema_version));
}
constexpr std::string_view stored_whole_name = "stored-whole";

struct StoredHistory {
  std::optional<TempFolder> scratch;  // none: the kept folder
  std::filesystem::path folder;
  std::unique_ptr<core::LocalStore> store;
  core::Uuid user;
  std::vector<std::uint8_t> key;
  core::Uuid busiest_chat;
  std::string error;  // empty when the history was stored
};

base::sqlite::SqlResult<void> insert_history(base::sqlite::Db& db, Rng& rng,
                                             const std::vector<core::Uuid>& chats) {
  std::vector<std::string> senders;
  for (std::size_t i = 0; i < people_count; ++i) {
    senders.push_back("chat:" + rng.uuid().to_string() + ":" + rng.uuid().to_string());
  }
  std::vector<std::int64_t> next_seq(chats.size(), 1);

  if (auto begun = db.exec("BEGIN"); !begun) return begun;
  auto insert = db.prepare(
      "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body, "
      "search_key, deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (!insert) return core::fail(std::move(insert).error());
  std::int64_t at_ms = first_message_ms;
  for (std::size_t i = 0; i < message_count(); ++i) {
    // A few chats carry most of the traffic.
    const double u = rng.unit();
    const auto chat = static_cast<std::size_t>(u * u * static_cast<double>(chats.size()));
    at_ms += 1'000 + static_cast<std::int64_t>(rng.below(120'000));
    const std::string text = chat_text(rng);
    const std::string body = nlohmann::json{{"text", text}}.dump();
    const std::span<const std::uint8_t> body_bytes(
        reinterpret_cast<const std::uint8_t*>(body.data()), body.size());

    insert->bind_text(1, rng.uuid().to_string())
        .bind_text(2, chats[chat].to_string())
        .bind(3, next_seq[chat]++)
        .bind_text(4, senders[rng.below(senders.size())])
        .bind(5, at_ms)
        .bind_blob(6, body_bytes)
        .bind_text(7, search_key_of(text))
        .bind(8, rng.chance(1) ? 1 : 0);
    if (auto step = insert->step(); !step) return core::fail(std::move(step).error());
    if (auto reset = insert->reset(); !reset) return reset;
  }
  return db.exec("COMMIT");
}

std::unique_ptr<StoredHistory> make_history() {
  auto made = std::make_unique<StoredHistory>();
  const bool kept = message_count() != default_message_count;
  if (kept) {
    made->folder = kept_history_folder();
  } else {
    made->scratch.emplace();
    made->folder = made->scratch->path();
  }
  made->store = std::make_unique<core::LocalStore>(made->folder / "accounts");
  Rng rng(seed);
  made->user = rng.uuid();
  for (int i = 0; i < 32; ++i) made->key.push_back(static_cast<std::uint8_t>(rng.next()));
  std::vector<core::Uuid> chats;
  for (std::size_t i = 0; i < chat_count; ++i) chats.push_back(rng.uuid());
  made->busiest_chat = chats.front();
  const std::filesystem::path db_path =
      made->folder / "accounts" / made->user.to_string() / "state.db";
  const std::filesystem::path whole = made->folder / stored_whole_name;

  std::error_code ignored;
  if (kept && std::filesystem::exists(whole, ignored)) {
    // The folder is named for the schema version, so the kept history is of this schema: the
    // opening only keys the database and finds it current; its time is shown all the same.
    const auto opening = std::chrono::steady_clock::now();
    auto opened = made->store->with_connection(
        made->user, made->key, [](base::sqlite::Db&) { return base::sqlite::SqlResult<void>(); });
    if (!opened) {
      made->error = opened.error().text;
      return made;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - opening;
    std::fprintf(
        stderr, "reusing %zu stored messages in %s: opened in %.1f s, state.db %.1f MiB\n",
        message_count(), made->folder.c_str(), took.count(),
        static_cast<double>(std::filesystem::file_size(db_path, ignored)) / (1024.0 * 1024.0));
    return made;
  }
  // A history cut short by an earlier run is made again.
  if (kept) {
    std::filesystem::remove_all(made->folder, ignored);
    std::filesystem::create_directories(made->folder, ignored);
  }
  const auto started = std::chrono::steady_clock::now();
  auto stored = made->store->with_connection(
      made->user, made->key, [&](base::sqlite::Db& db) { return insert_history(db, rng, chats); });
  if (!stored) {
    made->error = stored.error().text;
    return made;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  const auto bytes = std::filesystem::file_size(db_path, ignored);
  std::fprintf(stderr, "stored %zu messages in %zu chats: %.1f s, state.db %.1f MiB\n",
               message_count(), chat_count, took.count(),
               static_cast<double>(bytes) / (1024.0 * 1024.0));
  if (kept) {
    std::FILE* marker = std::fopen(whole.c_str(), "w");
    if (marker != nullptr) std::fclose(marker);
  }
  return made;
}

// Made on first use; closed by main before exit (see there).
std::unique_ptr<StoredHistory>& history_slot() {
  static std::unique_ptr<StoredHistory> slot;
  return slot;
}

StoredHistory& stored_history() {
  std::unique_ptr<StoredHistory>& slot = history_slot();
  if (!slot) slot = make_history();
  return *slot;
}

chat::LocalSearchQuery search_of(const StoredHistory& history, const Query& query,
                                 std::string expression) {
  chat::LocalSearchQuery search;
  search.expression = std::move(expression);
  if (query.one_chat) search.conversation_id = history.busiest_chat;
  return search;
}

// The expression is built inside the measured work: it is part of every search.
std::optional<std::size_t> run_query(StoredHistory& history, const Query& query) {
  const std::optional<std::string> expression = chat::search_match_expression(query.key);
  if (!expression) return std::size_t{0};
  auto rows = chat::store_local_search(*history.store, history.user, history.key,
                                       search_of(history, query, *expression));
  if (!rows) return std::nullopt;
  benchmark::DoNotOptimize(rows->data());
  return rows->size();
}

enum class BareQuery { oldest_first, newest_first, newest_first_joined };

constexpr std::string_view bare_oldest_first_sql =
    "SELECT rowid FROM e2e_message_fts WHERE e2e_message_fts MATCH ?1 LIMIT ?2";
constexpr std::string_view bare_newest_first_sql =
    "SELECT rowid FROM e2e_message_fts WHERE e2e_message_fts MATCH ?1 ORDER BY rowid DESC "
    "LIMIT ?2";
constexpr std::string_view bare_joined_sql =
    "SELECT m.id, m.conversation_id, m.seq, m.created_at_ms FROM e2e_message_fts f "
    "JOIN e2e_message m ON m.n = f.rowid WHERE e2e_message_fts MATCH ?1 ORDER BY f.rowid DESC "
    "LIMIT ?2";

std::string_view bare_sql(BareQuery kind) {
  switch (kind) {
    case BareQuery::oldest_first:
      return bare_oldest_first_sql;
    case BareQuery::newest_first:
      return bare_newest_first_sql;
    case BareQuery::newest_first_joined:
      return bare_joined_sql;
  }
  return bare_oldest_first_sql;
}

// The index's own answer to what the search hands it, with the same limit: its row numbers, or
// with the joined query the columns of each row.
std::optional<std::size_t> run_bare_query(StoredHistory& history, const Query& query,
                                          BareQuery kind) {
  const std::optional<std::string> expression = chat::search_match_expression(query.key);
  if (!expression) return std::size_t{0};
  const std::string index_expression =
      chat::search_index_expression(search_of(history, query, *expression));
  auto found = history.store->with_connection(
      history.user, history.key, [&](base::sqlite::Db& db) -> base::sqlite::SqlResult<std::size_t> {
        auto statement = db.cached(bare_sql(kind));
        if (!statement) return core::fail(std::move(statement).error());
        base::sqlite::Statement& bare = **statement;
        bare.bind_text(1, index_expression).bind(2, chat::local_search_row_limit);
        std::size_t rows = 0;
        for (;;) {
          auto row = bare.step();
          if (!row) return core::fail(std::move(row).error());
          if (!*row) break;
          if (kind == BareQuery::newest_first_joined) {
            // Read in place, as the search reads them.
            sqlite3_stmt* raw = bare.raw();
            benchmark::DoNotOptimize(sqlite3_column_text(raw, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(raw, 1));
            benchmark::DoNotOptimize(sqlite3_column_int64(raw, 2));
            benchmark::DoNotOptimize(sqlite3_column_int64(raw, 3));
          } else {
            benchmark::DoNotOptimize(bare.column_int(0));
          }
          ++rows;
        }
        if (auto reset = bare.reset(); !reset) return core::fail(std::move(reset).error());
        return rows;
      });
  if (!found) return std::nullopt;
  return *found;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <class F>
double elapsed_ms(F&& work) {
  const auto started = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
      .count();
}

void one_query(benchmark::State& state, const Query& query) {
  StoredHistory& history = stored_history();
  if (!history.error.empty()) {
    state.SkipWithError(history.error.c_str());
    return;
  }
  std::size_t found = 0;
  bool failed = false;
  std::vector<double> search_ms;
  std::vector<double> bare_ms;
  std::vector<double> bare_newest_ms;
  std::vector<double> joined_ms;
  for (auto _ : state) {
    // Each first in turn.
    const std::size_t round = search_ms.size() % 4;
    const auto bare = [&](BareQuery kind, std::vector<double>& times) {
      times.push_back(elapsed_ms([&] { failed |= !run_bare_query(history, query, kind); }));
    };
    const auto search = [&] {
      search_ms.push_back(elapsed_ms([&] {
        const std::optional<std::size_t> rows = run_query(history, query);
        failed |= !rows;
        found = rows.value_or(0);
      }));
    };
    if (round == 0) search();
    bare(BareQuery::oldest_first, bare_ms);
    if (round == 1) search();
    bare(BareQuery::newest_first, bare_newest_ms);
    if (round == 2) search();
    bare(BareQuery::newest_first_joined, joined_ms);
    if (round == 3) search();
    state.SetIterationTime(search_ms.back() / 1000.0);
    if (failed) {
      state.SkipWithError("the search failed");
      return;
    }
  }
  state.counters["rows"] = static_cast<double>(found);
  state.counters["bare_ms"] = median(bare_ms);
  state.counters["ratio"] = median(search_ms) / median(bare_ms);
  state.counters["bare_newest_ms"] = median(bare_newest_ms);
  state.counters["ratio_newest"] = median(search_ms) / median(bare_newest_ms);
  state.counters["joined_ms"] = median(joined_ms);
  state.counters["ratio_joined"] = median(search_ms) / median(joined_ms);
}

void query_set(benchmark::State& state) {
  StoredHistory& history = stored_history();
  if (!history.error.empty()) {
    state.SkipWithError(history.error.c_str());
    return;
  }
  std::vector<double> times_ms;
  for (auto _ : state) {
    for (const Query& query : queries) {
      const auto started = std::chrono::steady_clock::now();
      const std::optional<std::size_t> rows = run_query(history, query);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - started;
      if (!rows) {
        state.SkipWithError("the search failed");
        return;
      }
      times_ms.push_back(took.count());
    }
  }
  std::sort(times_ms.begin(), times_ms.end());
  state.counters["queries"] = static_cast<double>(std::size(queries));
  state.counters["median_ms"] = times_ms[times_ms.size() / 2];
  state.counters["worst_ms"] = times_ms.back();
}

[[maybe_unused]] const bool registered = [] {
  for (const Query& query : queries) {
    benchmark::RegisterBenchmark(("local_search/" + std::string(query.label)).c_str(),
                                 [&query](benchmark::State& state) { one_query(state, query); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  // Enough rounds for a median and a worst case over well over a hundred searches.
  benchmark::RegisterBenchmark("local_search/query_set", query_set)
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  // --messages=N is the bench's own; the rest go to the benchmark library.
  int kept_args = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view messages_flag = "--messages=";
    if (arg.starts_with(messages_flag)) {
      const std::string value(arg.substr(messages_flag.size()));
      char* end = nullptr;
      const unsigned long long count = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || count == 0) {
        std::fprintf(stderr, "--messages needs a whole number above 0, not \"%s\"\n",
                     value.c_str());
        return 1;
      }
      zelto::bench::message_count() = static_cast<std::size_t>(count);
      continue;
    }
    argv[kept_args++] = argv[i];
  }
  argc = kept_args;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The database must close before the crypto library's exit handlers have run, so not from a
  // static destructor.
  zelto::bench::history_slot().reset();
  return 0;
}
