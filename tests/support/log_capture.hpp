#pragma once
// The log lines of this test program. A process has one logger, so every test in it that looks
// at log output shares this capture: it installs the logger on first use (info and above, or
// every level with `every_level`; no colour, a fixed time) and keeps what was written until
// taken.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/log.hpp"

namespace zelto::core::testing_support {

class LogCapture {
 public:
  static LogCapture& get() {
    static LogCapture capture(LogFilter::fallback_info());
    return capture;
  }
  // Trace and debug too, for tests that look for what must never be logged at any level.
  static LogCapture& every_level() {
    static LogCapture capture(LogFilter::parse("trace").value());
    return capture;
  }

  // False when some other logger was installed first: nothing is captured then.
  bool installed() const { return installed_; }

  std::string take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  explicit LogCapture(LogFilter filter) {
    LogConfig config;
    config.filter = std::move(filter);
    config.colour = false;
    config.sink = [this](std::string_view line) {
      const std::lock_guard lock(mutex_);
      text_ += line;
    };
    config.now = [] { return std::chrono::system_clock::time_point{}; };
    installed_ = install_logger(std::move(config)).ok();
  }

  bool installed_ = false;
  std::mutex mutex_;
  std::string text_;
};

}  // namespace zelto::core::testing_support
