// The notification sink's cost on an event that raises no notification (a typing event, the
// most frequent kind): the event through the chat event sink with the notification step,
// beside the same event through it without that step, in the same run; ns each and the ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/ratio_reporter.hpp"
#include "desktop/bridge/chat_event_sink.hpp"
#include "desktop/notify/notify_sink.hpp"

namespace zelto::bench {
namespace {

using desktop::ChatEventSink;

void run_events(benchmark::State& state, std::shared_ptr<desktop::NotifySink> notify) {
  std::size_t emitted = 0;
  ChatEventSink sink(std::move(notify), [&emitted](std::string, desktop::RawJson payload) {
    emitted += payload.text().size();
  });
  chat::events::Typing typing;
  for (auto _ : state) {
    sink.notify_on_client_event(chat::ClientEvent(typing));
  }
  benchmark::DoNotOptimize(emitted);
}

void BM_EventWithoutNotifyStep(benchmark::State& state) { run_events(state, nullptr); }

void BM_EventThroughNotifySink(benchmark::State& state) {
  auto prefs = std::make_shared<desktop::NotifyState>("unused.json", desktop::NotifyPrefs{});
  run_events(state,
             std::make_shared<desktop::NotifySink>(desktop::NotifySinkParts{.state = prefs}));
}

BENCHMARK(BM_EventWithoutNotifyStep)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_EventThroughNotifySink)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zelto::bench

int main(int argc, char** argv) {
  return zelto::bench::run_with_ratios(argc, argv, [](const zelto::bench::RatioReporter& times) {
    const auto with = times.seconds("BM_EventThroughNotifySink");
    const auto without = times.seconds("BM_EventWithoutNotifyStep");
    if (!with || !without) return;
    std::printf(
        "per non-notifying event: %.1f ns with the sink, %.1f ns without; the sink's own "
        "step %.1f ns\n",
        *with * 1e9, *without * 1e9, (*with - *without) * 1e9);
    times.print_ratio("with the notification step / without", "BM_EventThroughNotifySink",
                      "BM_EventWithoutNotifyStep");
  });
}
