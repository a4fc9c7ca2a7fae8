/*
 * Exercises the logger as a whole: environment values turned into settings, then records passed
 * through filter, clock and formatter into a sink. Each test builds its own logger with a sink
 * that appends to a string and a clock it controls, so the output can be compared exactly and no
 * process-wide logger is involved. The sinks and clocks refer to variables of the test, so these
 * are declared before the logger and outlive it. Threads are used both to show that lines stay
 * whole and to show that spans belong to the thread that opened them.
 */
#include "core/base/log.hpp"

#include <gtest/gtest.h>

#include "core/base/log_span.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelto::core {
namespace {

using namespace std::chrono;

const system_clock::time_point fixed_time{sys_days(2026y / 12 / 21) + 8h + 33min + 53s + 7us};

// Returns the lines without their newlines. For "a\nb\n" it yields "a" and "b" and stops with
// start at 4, the size of the text. If the text ends in an unfinished line, start falls short of
// the size: the check fails and that tail is not returned.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "output ends inside a line";
  return lines;
}

TEST(ColourFromEnv, is_off_only_for_a_set_non_empty_valid_value) {
  struct Case {
    const char* no_color;
    bool colour;
  };
  // The content is not interpreted, so "0" switches colour off just like "1". A value that is not
  // valid UTF-8, such as a lone ff or "ja" with a character cut short, counts as if it were unset.
  const std::vector<Case> cases{
      {nullptr, true}, {"", true}, {"1", false}, {"0", false}, {"\xff", true}, {"ja\xc3", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_from_env(c.no_color), c.colour)
        << (c.no_color == nullptr ? "(unset)" : c.no_color);
  }
}

TEST(FilterFromEnv, reads_a_missing_variable_as_info_and_an_empty_one_as_nothing) {
  // A null pointer stands for a missing variable, as getenv returns it.
  const LogFilter unset = filter_from_env(nullptr);
  EXPECT_TRUE(unset.enabled(LogLevel::info, "zelto"));
  EXPECT_FALSE(unset.enabled(LogLevel::debug, "zelto"));
  EXPECT_FALSE(filter_from_env("").enabled(LogLevel::error, "zelto"));
  EXPECT_TRUE(filter_from_env("zelto=trace").enabled(LogLevel::trace, "zelto::core"));
}

// The sink holds a pointer to this object, so a Capture must stay in place and outlive the logger
// made from its config.
struct Capture {
  std::string text;
  LogConfig config(const char* directives, bool colour = false) {
    LogConfig config;
    config.filter = *LogFilter::parse(directives);
    config.colour = colour;
    config.sink = [this](std::string_view line) { text += line; };
    config.now = [] { return fixed_time; };
    return config;
  }
};

TEST(Logger, writes_only_what_the_filter_lets_through) {
  Capture capture;
  Logger logger(capture.config("info,zelto::core=debug"));
  logger.write(LogLevel::debug, "zelto::desktop", "hidden", {});
  logger.write(LogLevel::debug, "zelto::core::api", "shown", {});
  logger.write(LogLevel::trace, "zelto::core::api", "hidden", {});
  const std::vector<LogField> fields{{"code", 7}};
  logger.write(LogLevel::warn, "zelto::desktop", "also shown", fields);
  EXPECT_EQ(capture.text,
            "2026-12-21T08:33:53.000007Z DEBUG zelto::core::api: shown\n"
            "2026-12-21T08:33:53.000007Z  WARN zelto::desktop: also shown code=7\n");
}

TEST(Logger, takes_each_line_time_from_its_clock) {
  std::string text;
  LogConfig config;
  config.colour = false;
  config.sink = [&](std::string_view line) { text += line; };
  auto now = fixed_time;
  config.now = [&] { return now; };
  Logger logger(std::move(config));
  logger.write(LogLevel::info, "t", "first", {});
  // The lambda reads the variable by reference, so moving it shifts the next line: 53.000007 s
  // plus 1.5 s gives 54.500007.
  now += 1500ms;
  logger.write(LogLevel::info, "t", "second", {});
  EXPECT_EQ(text,
            "2026-12-21T08:33:53.000007Z  INFO t: first\n"
            "2026-12-21T08:33:54.500007Z  INFO t: second\n");
}

TEST(Logger, lines_from_many_threads_never_interleave) {
  // The sink hands the line over byte by byte and yields in between, so anything but whole
  // lines under the logger's lock would mix bytes of different lines.
  std::mutex bytes_mutex;
  // The mutex above only keeps single appends free of data races. It is released after each byte,
  // so it does nothing to hold a line together; that is left to the logger.
  std::string text;
  LogConfig config;
  config.colour = true;
  config.now = [] { return fixed_time; };
  config.sink = [&](std::string_view line) {
    for (char c : line) {
      {
        const std::lock_guard lock(bytes_mutex);
        text += c;
      }
      std::this_thread::yield();
    }
  };
  Logger logger(std::move(config));

  constexpr int threads = 4;
  constexpr int lines_per_thread = 40;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    // The thread number is captured by value because the loop goes on changing it while the
    // writers run.
    writers.emplace_back([&logger, t] {
      for (int i = 0; i < lines_per_thread; ++i) {
        const std::vector<LogField> fields{{"thread", t}, {"line", i}};
        logger.write(LogLevel::info, "zelto::test", "concurrent line", fields);
      }
    });
  }
  // All writers must be joined before the text is read, since from here on it is used without the
  // mutex.
  for (auto& writer : writers) writer.join();

  const std::vector<std::string> lines = split_lines(text);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * lines_per_thread));
  // With 4 times 40 lines counted and no pair seen twice, each thread and line number must have
  // appeared exactly once.
  std::vector<std::vector<bool>> seen(threads, std::vector<bool>(lines_per_thread, false));
  const std::string expected_start =
      "\x1b[2m2026-12-21T08:33:53.000007Z\x1b[0m \x1b[32m INFO\x1b[0m "
      "\x1b[2mzelto::test:\x1b[0m concurrent line thread=";
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    ASSERT_EQ(line.rfind(expected_start, 0), 0u) << line;
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str() + expected_start.size(), "%d line=%d", &t, &i), 2) << line;
    // Has to be fatal, because both numbers index the grid right after it.
    ASSERT_TRUE(t >= 0 && t < threads && i >= 0 && i < lines_per_thread) << line;
    EXPECT_FALSE(seen[t][i]) << "twice: " << line;
    seen[t][i] = true;
  }
}

// A line written inside spans names them, outermost first, with their fields; a span that has
// ended, or one opened on another thread, is not named.
TEST(LoggerSpans, lines_inside_spans_carry_them_outermost_first) {
  std::string text;
  LogConfig config;
  config.colour = false;
  config.sink = [&text](std::string_view line) { text += line; };
  config.now = [] { return fixed_time; };
  Logger logger(std::move(config));
  const LogField no_fields[] = {{"n", 1}};
  {
    // A span's fields follow its name in braces and use the same quoting as record fields, hence
    // host="a b". A span without fields, like the inner one, shows its name alone.
    LogSpan connection("connection", {{"id", 7}, {"host", "a b"}});
    {
      // The inner block ends this span before the later writes, so "after" names only the
      // connection.
      LogSpan send("send");
      logger.write(LogLevel::info, "zelto::chat", "sent", no_fields);
    }
    // Joining at once keeps the order of lines fixed and keeps two threads from appending to the
    // string together. The connection span is still open here, but on the other thread, so the
    // line carries no span.
    std::thread([&] { logger.write(LogLevel::info, "zelto::chat", "elsewhere", {}); }).join();
    logger.write(LogLevel::info, "zelto::chat", "after", {});
  }
  logger.write(LogLevel::info, "zelto::chat", "outside", {});
  EXPECT_EQ(split_lines(text),
            (std::vector<std::string>{
                "2026-12-21T08:33:53.000007Z  INFO connection{id=7 host=\"a b\"}:"
                "send: zelto::chat: sent n=1",
                "2026-12-21T08:33:53.000007Z  INFO zelto::chat: elsewhere",
                "2026-12-21T08:33:53.000007Z  INFO connection{id=7 host=\"a b\"}: "
                "zelto::chat: after",
                "2026-12-21T08:33:53.000007Z  INFO zelto::chat: outside",
            }));
}

}  // namespace
}  // namespace zelto::core
