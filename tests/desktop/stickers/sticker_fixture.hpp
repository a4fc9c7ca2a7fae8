#pragma once
// A signed-in client with the upload and sticker-registration routes of the fake server and a
// clock the test moves: each pause of the core is measured in steps of 100 ms.

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include "core/runtime/clock.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/fake_server/sticker_upload_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop::testing_support {

inline const std::string sticker_pack_id = "5c1c0000-0000-4000-8000-0000000000a1";

// A clock whose sleeps end at once, each moving it on by its length and noted down: for code
// that only waits between its own requests.
class SkippingClock final : public core::Clock {
 public:
  system_time now() const override { return system_time{} + (steady_now() - steady_time{}); }
  steady_time steady_now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  boost::asio::awaitable<void> sleep_until(steady_time deadline) override {
    {
      std::lock_guard lock(mutex_);
      if (deadline > now_) {
        sleeps_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now_));
        now_ = deadline;
      }
    }
    co_return;
  }
  std::vector<std::chrono::milliseconds> take_sleeps() {
    std::lock_guard lock(mutex_);
    return std::exchange(sleeps_, {});
  }

 private:
  mutable std::mutex mutex_;
  steady_time now_{};
  std::vector<std::chrono::milliseconds> sleeps_;
};

class StickerClientTest : public SignedInClientTest {
 protected:
  using SignedInClientTest::SignedInClientTest;

  // With `core_clock` the core runs on the moved clock too; the core's own background work
  // then sleeps on it as well, so only a clock of the test's own measures pauses exactly.
  void start_with_stickers(bool core_clock = true) {
    if (core_clock) clock_ = manual_;
    fake::FakePack pack;
    pack.id = sticker_pack_id;
    pack.owner_id = core::session_testing::alice_id;
    model_.add_pack(std::move(pack));
    fake::install_upload_routes(server_, uploads_);
    fake::install_sticker_upload_routes(server_, stickers_);
    start_client();
  }

  // Runs `task` on the commands' runtime, moving the clock on while the task sleeps; `pauses`
  // gets the length of each sleep.
  template <class T>
  T run_moving_clock(boost::asio::awaitable<T> task,
                     std::vector<std::chrono::milliseconds>* pauses = nullptr) {
    std::promise<T> done;
    auto finished = done.get_future();
    auto run = [](boost::asio::awaitable<T> task,
                  std::promise<T> done) -> boost::asio::awaitable<void> {
      done.set_value(co_await std::move(task));
    };
    shell_->runtime.spawn(run(std::move(task), std::move(done)));
    move_clock_until_ready(finished, pauses);
    return finished.get();
  }

  // A command, with the clock moved on as above.
  Answer call_moving_clock(const std::string& name, nlohmann::json args,
                           std::vector<std::chrono::milliseconds>* pauses = nullptr) {
    auto answer = std::async(std::launch::async, [&] { return shell_->call(name, args); });
    move_clock_until_ready(answer, pauses);
    return answer.get();
  }

  std::size_t requests_of(std::string_view method, std::string_view prefix) {
    std::size_t n = 0;
    for (const auto& request : server_.requests()) {
      n += request.method == method && request.path.starts_with(prefix);
    }
    return n;
  }

  template <class Future>
  void move_clock_until_ready(Future& finished, std::vector<std::chrono::milliseconds>* pauses) {
    auto ended = [&] {
      return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    while (!ended()) {
      if (manual_->sleepers() == 0) {
        std::this_thread::yield();
        continue;
      }
      auto pause = std::chrono::milliseconds(0);
      while (manual_->sleepers() != 0) {
        manual_->advance(std::chrono::milliseconds(100));
        pause += std::chrono::milliseconds(100);
      }
      if (pauses) pauses->push_back(pause);
    }
  }

  std::shared_ptr<core::ManualClock> manual_ = std::make_shared<core::ManualClock>();
  fake::UploadRoutes uploads_;
  fake::StickerModel model_;
  fake::StickerUploadRoutes stickers_{chats_, uploads_, fake::sticker_model_add(model_)};
};

}  // namespace zelto::desktop::testing_support
