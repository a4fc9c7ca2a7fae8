// The installed logger is process-wide, so the whole life of it is one test; the death test
// runs in a child process of its own.
#include "core/base/log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

namespace zelto::core {
namespace {

// The checks depend on their order: the disabled state can only be seen before install_logger, and
// the refusal only after it.
TEST(GlobalLogger, routes_records_once_installed_and_refuses_a_second_install) {
  EXPECT_FALSE(log::enabled(LogLevel::error, "zelto"));
  log::error("zelto", "goes nowhere");  // must not crash or write

  // Both are static because the installed logger keeps the sink past the end of this body; the
  // sink can then reach them without capturing anything.
  static std::mutex text_mutex;
  static std::string text;
  LogConfig config;
  config.filter = *LogFilter::parse("warn,zelto::core=debug");
  config.colour = false;
  config.sink = [](std::string_view line) {
    const std::lock_guard lock(text_mutex);
    text += line;
  };
  // A clock stuck at the epoch gives each expected line the same 1970 prefix.
  config.now = [] { return std::chrono::system_clock::time_point{}; };
  ASSERT_TRUE(install_logger(std::move(config)).ok());

  EXPECT_TRUE(log::enabled(LogLevel::debug, "zelto::core::api"));
  // This target is not under zelto::core, so the bare warn decides and info is dropped, while
  // zelto::core::api above gets debug.
  EXPECT_FALSE(log::enabled(LogLevel::info, "zelto::desktop"));

  log::info("zelto::desktop", "filtered out");
  log::debug("zelto::core::api", "kept", {{"attempt", 1}, {"url", "https://example.test/a b"}});
  log::trace("zelto::core::api", "filtered out");
  log::warn("zelto::desktop", "kept", {{"ok", false}, {"ratio", 0.25}});
  log::write(LogLevel::error, "x", "kept");
  log::write(LogLevel::error, "x", "kept", {{"n", 2u}});
  {
    const std::lock_guard lock(text_mutex);
    EXPECT_EQ(text,
              "1970-01-01T00:00:00.000000Z DEBUG zelto::core::api: kept attempt=1 "
              "url=\"https://example.test/a b\"\n"
              "1970-01-01T00:00:00.000000Z  WARN zelto::desktop: kept ok=false ratio=0.25\n"
              "1970-01-01T00:00:00.000000Z ERROR x: kept\n"
              "1970-01-01T00:00:00.000000Z ERROR x: kept n=2\n");
  }

  auto second = install_logger(LogConfig{});
  ASSERT_FALSE(second.ok());
  EXPECT_FALSE(second.error().empty());
  // The first logger stays in place.
  EXPECT_TRUE(log::enabled(LogLevel::debug, "zelto::core"));
}

TEST(GlobalLoggerDeathTest, install_or_exit_stops_with_the_reason_when_one_is_installed) {
  // The threadsafe style starts the test binary afresh for the child, so no logger from the other
  // test is inherited and the first install below succeeds. Only then does install_logger_or_exit
  // meet an installed one and end the process with code 1 and a reason on stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LogConfig first;
        first.sink = [](std::string_view) {};
        (void)install_logger(std::move(first));
        install_logger_or_exit();
      },
      testing::ExitedWithCode(1), "^Unable to install global subscriber: .+");
}

}  // namespace
}  // namespace zelto::core
