/*
 * Sends the update commands through a Dispatcher by name and JSON arguments, as a window's call
 * would arrive, and checks what comes back. call() hands over an Invocation with a Reply, the job
 * runs on runtime_, and the answer returns through a promise as a success flag and a JSON value.
 * The handlers fetch settings_ through a function, so a test can change the settings between
 * calls. Only answers without an install are tested here.
 */
#include "desktop/commands/update/update_commands.hpp"
#include "desktop/commands/all/command_handlers.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/registry/shared_states.hpp"
#include "desktop/updates/test_signer.hpp"
#include "support/forwarding_main_thread.hpp"
#include "support/log_capture.hpp"
#include "tests/fake_server/release_feed.hpp"
#include "tests/fake_server/test_ca.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

// The update commands behind a real dispatcher and runtime, checking a fake feed.
class UpdateCommands : public ::testing::Test {
 protected:
  UpdateCommands() {
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states_.is_registered(state); };
    // Jobs go to the runtime's executor, so call() can block on its future while the command does
    // its work there.
    hooks.start_task = [this](std::function<void()> job) {
      boost::asio::post(runtime_.executor(), std::move(job));
    };
    // The settings are given as a function that reads settings_ when called, which is why they can
    // be filled in after this line.
    dispatcher_ = std::make_unique<Dispatcher>(
        std::move(hooks), command_table(),
        update_command_handlers(context_, [this] { return settings_; }));
    settings_.current_version = "0.5.0";
    settings_.endpoint = feed_.endpoint();
    // The matching secret key is dropped at once: no test here offers a signed package.
    settings_.public_key = testing::base64(testing::TestSigner().public_key_file());
    settings_.extra_ca_pem = ca_->cert_pem();
  }
  // Runs before the members are destroyed, so the runtime is stopped while the feed, settings and
  // dispatcher its jobs use still exist.
  ~UpdateCommands() override { runtime_.stop(); }

  std::pair<bool, json> call(const std::string& name, json args) {
    // Shared with the reply function, so that a reply arriving after the 30 seconds still finds a
    // living promise.
    auto answer = std::make_shared<std::promise<std::pair<bool, json>>>();
    auto future = answer->get_future();
    Invocation invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    invocation.window_label = "main";
    dispatcher_->ipc_dispatch(std::move(invocation), Reply(name, [answer](bool ok, RawJson value) {
                                answer->set_value({ok, json::parse(value.text())});
                              }));
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      return {false, "no answer"};
    }
    return future.get();
  }

  std::shared_ptr<const fake::TestCa> ca_ =
      std::make_shared<const fake::TestCa>(fake::TestCa::create());
  fake::ReleaseFeed feed_{ca_};
  core::Runtime runtime_{2, 1};
  SharedStates states_;
  ForwardingMainThread main_thread_{[](std::function<void()>) {}};
  ShellContext context_{states_,      runtime_, [](std::string, RawJson) {},
                        main_thread_, [] {},    nullptr};
  UpdateSettings settings_;
  // Declared last and so destroyed first, ahead of the context_ and settings_ that its handlers
  // refer to.
  std::unique_ptr<Dispatcher> dispatcher_;
};

TEST_F(UpdateCommands, answer_the_check_or_its_failure_as_a_plain_text) {
  auto& log = core::testing_support::LogCapture::get();
  // Empties the capture, so the lines searched below come from this test.
  log.take();
  feed_.set_document("", 204);
  // Both sides are parsed JSON, so the line breaks and spaces in the expected text do not matter.
  EXPECT_EQ(call("update_check", {{"required", "0.5.1"}}),
            std::make_pair(true, json::parse(R"({"current":"0.5.0","version":null,
                                                  "critical":false,"below":true})")));
  EXPECT_EQ(call("update_check", json::object()),
            std::make_pair(true, json::parse(R"({"current":"0.5.0","version":null,
                                                  "critical":false,"below":false})")));

  feed_.set_document("", 404);
  // A null "required" is accepted like a missing one; the failure is the feed's 404, given back as
  // a plain JSON string.
  EXPECT_EQ(call("update_check", {{"required", nullptr}}),
            std::make_pair(false, json("the update feed answered 404")));
  if (log.installed()) {
    std::string lines = log.take();
    EXPECT_NE(lines.find("update check failed"), std::string::npos) << lines;
    EXPECT_NE(lines.find("the update feed answered 404"), std::string::npos) << lines;
  }

  // No command is running at this point, since each call() above waited for its answer; the next
  // one picks up the new endpoint.
  settings_.endpoint = "https://updates.zelto.example/latest.json";
  std::size_t before = feed_.server().requests().size();
  EXPECT_EQ(call("update_check", json::object()),
            std::make_pair(false, json("no update host is configured")));
  EXPECT_EQ(feed_.server().requests().size(), before);

  // Without the program to restart, the restart has nothing to do and says so with null.
  EXPECT_EQ(call("update_restart", json::object()), std::make_pair(true, json(nullptr)));
}

}  // namespace
}  // namespace zelto::desktop
