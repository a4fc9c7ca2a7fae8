/*
 * Drives the link commands from dispatcher to opener, and contact links from raw payload to
 * pending state, event and log. The fixture replaces the outside world with recorders: opened
 * addresses, emitted events and a count of window showings. Commands go through call, which
 * returns the reply as a success flag and JSON, whereas the contact link functions are called
 * directly with the shell context.
 */
#include "desktop/commands/links/link_commands.hpp"
#include "desktop/commands/all/command_handlers.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/registry/shared_states.hpp"
#include "support/forwarding_main_thread.hpp"
#include "support/log_capture.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

// The link commands behind a real dispatcher, with a recording opener and a temporary
// configuration folder.
class LinkCommands : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests running side by side don't
  // share a server.json.
  LinkCommands() {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelto-links-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states_.is_registered(state); };
    // Records the address before it may fail, so a test can tell an opener that was reached from a
    // command refused earlier.
    auto opener = [this](const std::string& address) -> core::Result<void, std::string> {
      opened_.push_back(address);
      if (opener_fails_) return core::fail(std::string("no handler"));
      return {};
    };
    dispatcher_ = std::make_unique<Dispatcher>(
        std::move(hooks), command_table(), link_command_handlers(context_, opener, [this] {
          return std::optional<std::filesystem::path>(folder_);
        }));
  }
  // The runtime stops first, while the members its work may refer to still exist.
  ~LinkCommands() override {
    runtime_.stop();
    std::filesystem::remove_all(folder_);
  }

  // Expects the reply before ipc_dispatch returns, since the callback writes to a local by
  // reference. Without a reply the result is false with "no answer", which equals none of the
  // answers the tests expect.
  std::pair<bool, json> call(const std::string& name, json args) {
    std::optional<std::pair<bool, json>> answer;
    Invocation invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    invocation.window_label = "main";
    dispatcher_->ipc_dispatch(std::move(invocation), Reply(name, [&answer](bool ok, RawJson value) {
                                answer.emplace(ok, json::parse(value.text()));
                              }));
    return answer.value_or(std::make_pair(false, json("no answer")));
  }

  // The declaration order matters: context_ refers to the members above it and dispatcher_ is
  // built from context_, so each must exist before its user and outlive it.
  core::Runtime runtime_{2, 1};
  SharedStates states_;
  ForwardingMainThread main_thread_{[](std::function<void()>) {}};
  int shown_ = 0;
  std::vector<std::string> events_;
  ShellContext context_{states_,
                        runtime_,
                        [this](std::string event, RawJson payload) {
                          events_.push_back(event + " " + payload.text());
                        },
                        main_thread_,
                        [this] { ++shown_; },
                        nullptr};
  std::filesystem::path folder_;
  std::vector<std::string> opened_;
  bool opener_fails_ = false;
  std::unique_ptr<Dispatcher> dispatcher_;
};

// The whole answer is compared with this, so a refusal can't carry extra detail such as the
// address or the opener's message.
const json config_error = {{"code", "client.config"}, {"request_id", nullptr}};

TEST_F(LinkCommands, open_what_passes_and_refuse_the_rest_with_one_error) {
  // open_legal takes the server address from this file, so it has to exist before the table runs.
  std::ofstream(folder_ / "server.json") << R"({"server_url":"https://api.zelto.test/"})";
  struct Case {
    const char* name;
    json args;
    // None means the command must be refused without the opener being called.
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"open_legal",
       {{"page", "privacy"}, {"lang", "ar"}},
       "https://api.zelto.test/privacy?lang=ar"},
      {"open_legal", {{"page", "Terms"}, {"lang", "en"}}, std::nullopt},
      {"open_link", {{"url", " https://example.org/a b "}}, "https://example.org/a%20b"},
      {"open_link", {{"url", "file:///etc/passwd"}}, std::nullopt},
      {"open_contact", {{"kind", "email"}, {"value", "a@x.org"}}, "mailto:a@x.org"},
      {"open_contact", {{"kind", "phone"}, {"value", "12 34"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    // The opener's record is shared by all cases, so it is emptied before each one.
    opened_.clear();
    auto answer = call(c.name, c.args);
    if (c.opened) {
      EXPECT_EQ(answer, std::make_pair(true, json(nullptr)));
      EXPECT_EQ(opened_, std::vector<std::string>{*c.opened});
    } else {
      EXPECT_EQ(answer, std::make_pair(false, config_error));
      EXPECT_TRUE(opened_.empty());
    }
  }
  // The address itself is fine here, yet a failing opener gives the same error as a refused
  // address, without its "no handler" text.
  opener_fails_ = true;
  EXPECT_EQ(call("open_link", {{"url", "https://example.org/"}}),
            std::make_pair(false, config_error));
  std::ofstream(folder_ / "server.json") << "not json";
  EXPECT_EQ(call("open_legal", {{"page", "terms"}, {"lang", "en"}}),
            std::make_pair(false, config_error));
}

TEST_F(LinkCommands, a_valid_contact_link_is_kept_shown_and_told_without_its_name_in_the_log) {
  auto& log = core::testing_support::LogCapture::get();
  // Takes what was logged earlier, so that the later take looks at the lines of this test.
  log.take();
  auto pending = std::make_shared<PendingLink>();
  states_.register_pending_link(pending);

  // BAD% is no valid username, so "first" is kept, which makes the first showing.
  links_walk_urls(context_, R"(["zelto://u/first", "zelto://u/BAD%"])");
  // Text after the array voids the whole payload: "second" is not kept and nothing is shown.
  links_walk_urls(context_, R"(["zelto://u/second"] trailing)");
  links_open_contact_link(context_, {"https://example.org/", "zelto://u/other"});
  // Third showing, after "first" and "other". The newest name replaces the pending one and is
  // stored in lower case.
  links_open_contact_link(context_, {"zelto://u/Bob"});

  EXPECT_EQ(pending->username, "bob");
  EXPECT_EQ(shown_, 3);
  // The event payload is null: the username waits in the pending link and isn't sent along.
  EXPECT_EQ(events_, std::vector<std::string>(3, "qz://link null"));
  if (log.installed()) {
    std::string lines = log.take();
    EXPECT_NE(lines.find("contact link opened"), std::string::npos);
    // Both spellings of the last name are searched for, as the raw link would hold "Bob" and the
    // stored name "bob".
    for (const char* name : {"first", "other", "bob", "Bob"}) {
      EXPECT_EQ(lines.find(name), std::string::npos) << name;
    }
  }

  // An invalid link must not even bring the window up, so the count stays at three.
  links_open_contact_link(context_, {"zelto://u/a/b"});
  EXPECT_EQ(shown_, 3);
}

}  // namespace
}  // namespace zelto::desktop
