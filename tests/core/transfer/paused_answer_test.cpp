// A fetch into a sink whose writer lags behind: the HTTP client pauses the transfer instead of
// letting the unwritten bytes grow, and goes on once the writer has caught up.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/base/error_codes.hpp"
#include "core/net/http_answer_backlog.hpp"
#include "core/transfer/transfer_requests.hpp"
#include "tests/core/transfer/transfer_fixture.hpp"

namespace zelto::core {
namespace {

using namespace std::chrono_literals;
using transfer_testing::TransferTest;

// What the client holds back for the writer once it has taken this much: the next piece may not
// fit under the bound.
constexpr std::size_t nearly_full = HttpAnswerBacklog::bound - HttpAnswerBacklog::largest_piece;

// A sink whose writer runs on a thread of its own and writes nothing until the backlog is nearly
// full, so that the client must pause the transfer each time before the writer catches up.
class LaggingWriter {
 public:
  // `first_catch_up` runs on the writer's thread before it first catches up.
  explicit LaggingWriter(bool writes = true, std::function<void()> first_catch_up = {})
      : writes_(writes), first_catch_up_(std::move(first_catch_up)) {
    if (writes_) thread_ = std::thread([this] { write_all(); });
  }
  ~LaggingWriter() {
    end();
    if (thread_.joinable()) thread_.join();
  }

  HttpAnswerSink sink() {
    HttpAnswerSink sink;
    sink.piece = [this](std::string_view piece) {
      std::lock_guard lock(mutex_);
      pending_.append(piece);
      changed_.notify_all();
      return true;
    };
    sink.backlog = backlog_;
    return sink;
  }

  // The body has ended: the writer writes the rest.
  void end() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  // What was written, in order, once the writer has finished.
  std::string written() {
    end();
    if (thread_.joinable()) thread_.join();
    return std::move(written_);
  }
  void wait_until_nearly_full() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return backlog_->held() > nearly_full; });
  }

  const std::shared_ptr<HttpAnswerBacklog> backlog_ = std::make_shared<HttpAnswerBacklog>();

 private:
  void write_all() {
    for (;;) {
      std::string bytes;
      bool ended = false;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_ || backlog_->held() > nearly_full; });
        bytes.swap(pending_);
        ended = ended_;
      }
      if (first_catch_up_) std::exchange(first_catch_up_, nullptr)();
      written_.append(bytes);
      backlog_->written(bytes.size());
      if (ended) return;
    }
  }

  const bool writes_;
  std::function<void()> first_catch_up_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  bool ended_ = false;
  std::string written_;
  std::thread thread_;
};

std::string numbered_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
  return bytes;
}

asio::awaitable<CoreResult<HttpResponse>> fetch_on(std::shared_ptr<const ApiClient> api,
                                                   std::string token, HttpAnswerSink sink) {
  co_return co_await transfer_fetch(api->transfer, token, "v1/files/f", sink);
}

TEST_F(TransferTest, ALargeAnswerWaitsForALaggingWriterAndArrivesWholeAndInOrder) {
  const std::string body = numbered_bytes(64 << 20);
  server.route("GET", "v1/files/f", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, body, "application/octet-stream");
  });
  LaggingWriter writer;
  auto answer = run(transfer_fetch(transfer(), token, "v1/files/f", writer.sink()));
  ASSERT_TRUE(answer.ok()) << err_code(answer.error());
  EXPECT_TRUE(answer->body_complete);
  const std::string written = writer.written();
  EXPECT_EQ(written.size(), body.size());
  EXPECT_TRUE(written == body);
  EXPECT_LE(writer.backlog_->most_held(), HttpAnswerBacklog::bound);
  EXPECT_GT(writer.backlog_->most_held(), nearly_full);
}

TEST_F(TransferTest, ACancelWhileWaitingForTheWriterEndsTheTransfer) {
  const std::string body = numbered_bytes(8 << 20);
  server.route("GET", "v1/files/f", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, body, "application/octet-stream");
  });
  LaggingWriter stuck(false);
  auto fetching = runtime.spawn(fetch_on(api, token, stuck.sink()));
  stuck.wait_until_nearly_full();
  fetching.abort();
  EXPECT_FALSE(run(fetching.join()).has_value());
  // The writer catching up after the cancel finds nothing to resume.
  stuck.backlog_->written(stuck.backlog_->held());

  LaggingWriter writer;
  auto again = run(transfer_fetch(transfer(), token, "v1/files/f", writer.sink()));
  ASSERT_TRUE(again.ok()) << err_code(again.error());
  EXPECT_TRUE(writer.written() == body);
}

TEST_F(TransferTest, AWriterThatGivesUpLetsTheSinkStopThePausedTransfer) {
  server.route("GET", "v1/files/f", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, numbered_bytes(8 << 20), "application/octet-stream");
  });
  auto backlog = std::make_shared<HttpAnswerBacklog>();
  std::mutex mutex;
  std::condition_variable changed;
  HttpAnswerSink refusing_once_gone{{},
                                    [&](std::string_view) {
                                      std::lock_guard lock(mutex);
                                      changed.notify_all();
                                      return backlog->held() <= HttpAnswerBacklog::bound;
                                    },
                                    backlog};
  auto fetching = runtime.spawn(fetch_on(api, token, refusing_once_gone));
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return backlog->held() > nearly_full; });
  }
  backlog->writer_gone();
  auto stopped = run(fetching.join());
  ASSERT_TRUE(stopped.has_value());
  ASSERT_TRUE(stopped->ok());
  EXPECT_FALSE((*stopped)->body_complete);
}

// Waits (bounded, in real time) for `ready`, which the client's threads bring about.
template <class F>
bool eventually(F ready) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

class StallTest : public TransferTest {
 protected:
  std::shared_ptr<HttpClient> stall_client() {
    HttpClientOptions o = options();
    o.request_timeout = 0ms;
    o.stall_timeout = 1s;
    o.stall_clock = clock;
    return client(o);
  }

  const std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

// The stall time-out counts time without bytes from the network, never time spent waiting for
// the writer: the clock passes the time-out three times over while the transfer is paused.
TEST_F(StallTest, WaitingForTheWriterIsNoStall) {
  const std::string body = numbered_bytes(4 << 20);
  server.route("GET", "v1/files/f", [&](const fake::CapturedRequest&) {
    return fake::FakeResponse::text(200, body, "application/octet-stream");
  });
  auto c = stall_client();
  bool watched_while_paused = false;
  std::shared_ptr<HttpAnswerBacklog> backlog;
  LaggingWriter writer(true, [&] {
    watched_while_paused = eventually([&] { return backlog->waiting(); }) &&
                           eventually([&] { return clock->sleepers() == 1; });
    clock->advance(3s);
    // The watch has looked at the paused transfer and sleeps again.
    watched_while_paused &= eventually([&] { return clock->sleepers() == 1; });
  });
  backlog = writer.backlog_;
  HttpRequest request{"GET", url("v1/files/f"), {}, std::nullopt};
  request.answer_sink = writer.sink();
  auto answer = run(c->send(std::move(request)));
  ASSERT_TRUE(answer.ok()) << err_code(answer.error());
  EXPECT_TRUE(writer.written() == body);
  EXPECT_TRUE(watched_while_paused);
  EXPECT_EQ(clock->sleepers(), 0u) << "the watch outlived its transfer";
}

TEST_F(StallTest, AnAnswerThatStopsMovingFailsOnceTheClockPassesTheTimeOut) {
  fake::FakeResponse stalled =
      fake::FakeResponse::text(200, numbered_bytes(100'000), "application/octet-stream");
  stalled.fault = fake::FakeFault::stall_mid_body;
  stalled.body_bytes_before_fault = 5'000;
  server.route("GET", "v1/files/f", [&](const fake::CapturedRequest&) { return stalled; });
  auto c = stall_client();
  auto fetching = http_testing::start(
      runtime.executor(), c->send(HttpRequest{"GET", url("v1/files/f"), {}, std::nullopt}));
  ASSERT_TRUE(eventually([&] { return !server.requests().empty() && clock->sleepers() == 1; }));
  // Short of the time-out nothing is due, whenever the bytes sent so far come in.
  clock->advance(999ms);
  EXPECT_EQ(clock->sleepers(), 1u);
  EXPECT_NE(fetching.wait_for(0s), std::future_status::ready) << "ended before its time-out";
  // Bytes that come in late move the time-out on; with none after them it ends the transfer.
  const bool ended = eventually([&] {
    if (fetching.wait_for(0s) == std::future_status::ready) return true;
    if (clock->sleepers() == 1) clock->advance(1ms);
    return false;
  });
  ASSERT_TRUE(ended) << "the stalled answer never ended";
  auto answer = *fetching.get();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(err_code(answer.error()), codes::network_timeout);
}

}  // namespace
}  // namespace zelto::core
