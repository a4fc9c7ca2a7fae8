#pragma once
// The log lines of this test program. A process has one logger, so every test in it that looks
// at log output shares it: installed on first use at every level (no colour, a fixed time), it
// hands each line to two captures, one of info and above and one of every level, each keeping
// what was written until taken. Tests of either kind can so run in one process in any order.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/log.hpp"

namespace zelto::core::testing_support {

class LogCapture {
 public:
  static LogCapture& get();
  // Trace and debug too, for tests that look for what must never be logged at any level.
  static LogCapture& every_level();

  // False when some other logger was installed first: nothing is captured then.
  bool installed() const { return *installed_; }

  std::string take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  struct Captures;

  LogCapture() = default;

  static Captures& captures();

  // A line reads "<time> <LEVEL> ...", the level padded on the left to five letters.
  static bool at_info_or_above(std::string_view line) {
    std::size_t start = line.find(' ');
    if (start == std::string_view::npos) return true;
    start = line.find_first_not_of(' ', start);
    if (start == std::string_view::npos) return true;
    const std::string_view level = line.substr(start, line.find(' ', start) - start);
    return level != "DEBUG" && level != "TRACE";
  }

  void add(std::string_view line) {
    const std::lock_guard lock(mutex_);
    text_ += line;
  }

  const bool* installed_ = nullptr;
  std::mutex mutex_;
  std::string text_;
};

struct LogCapture::Captures {
  LogCapture info;
  LogCapture all;
  bool installed = false;

  Captures() {
    info.installed_ = all.installed_ = &installed;
    LogConfig config;
    config.filter = LogFilter::parse("trace").value();
    config.colour = false;
    config.sink = [this](std::string_view line) {
      all.add(line);
      if (at_info_or_above(line)) info.add(line);
    };
    config.now = [] { return std::chrono::system_clock::time_point{}; };
    installed = install_logger(std::move(config)).ok();
  }
};

inline LogCapture::Captures& LogCapture::captures() {
  static Captures captures;
  return captures;
}
inline LogCapture& LogCapture::get() { return captures().info; }
inline LogCapture& LogCapture::every_level() { return captures().all; }

}  // namespace zelto::core::testing_support
