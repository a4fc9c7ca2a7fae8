#pragma once
// A signed-in core whose fake server holds files: their records, their bytes and their faults,
// with the paths of alice's file cache and the file events the page was sent.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/store/account_paths.hpp"
#include "core/store/file_cache.hpp"
#include "desktop/app/core_setup.hpp"
#include "desktop/commands/command_task.hpp"
#include "tests/core/session/session_fixture.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/support/chat_client_fixture.hpp"
#include "tests/support/signed_in_client.hpp"

namespace zelto::desktop::testing_support {

inline const std::string file_id = "f11e0000-0000-4000-8000-0000000000f1";

class FileDownloadTest : public SignedInClientTest {
 protected:
  explicit FileDownloadTest(std::string_view name) : SignedInClientTest(name) {
    fake::install_file_routes(server_, files_);
  }

  const ReadyCore& core() { return **ready_core(shell_->states); }

  std::filesystem::path cache_path(const std::string& suffix = {}) {
    auto cache = core::file_cache_from_config(core().config);
    EXPECT_TRUE(cache);
    auto path =
        core::cache_file_path(cache->root, *core::Uuid::parse(core::session_testing::alice_id),
                              *core::Uuid::parse(file_id));
    path += suffix;
    return path;
  }

  Answer fetch() { return shell_->call("file_fetch", {{"attachmentId", file_id}}); }

  std::size_t file_gets() { return server_.requests_to("GET", "/v1/files/" + file_id).size(); }

  // The chat events of one kind sent so far, as the page received them.
  std::vector<nlohmann::json> chat_events(const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (const auto& event : shell_->events_named("qz://chat")) {
      if (event.payload["kind"] == kind) found.push_back(event.payload);
    }
    return found;
  }

  // Runs a core coroutine on the shell's runtime and waits for its answer.
  template <class T>
  T run(boost::asio::awaitable<T> task) {
    auto wrapped = [](boost::asio::awaitable<T> inner) -> boost::asio::awaitable<std::optional<T>> {
      co_return co_await std::move(inner);
    };
    return *boost::asio::co_spawn(shell_->runtime.executor(), wrapped(std::move(task)),
                                  boost::asio::use_future)
                .get();
  }

  fake::FileRoutes files_;
};

}  // namespace zelto::desktop::testing_support
