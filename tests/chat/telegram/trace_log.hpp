#pragma once
// Every log line of this test program at every level, trace included, kept until taken: the
// Bot API's token and addresses must reach none of them.

#include <chrono>
#include <mutex>
#include <string>
#include <utility>

#include "core/base/log.hpp"

namespace zelto::chat::testing_support {

class TraceLog {
 public:
  static TraceLog& get() {
    static TraceLog log;
    return log;
  }

  bool installed() const { return installed_; }

  std::string take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  TraceLog() {
    core::LogConfig config;
    config.filter = core::LogFilter::parse("trace").value();
    config.colour = false;
    config.sink = [this](std::string_view line) {
      const std::lock_guard lock(mutex_);
      text_ += line;
    };
    config.now = [] { return std::chrono::system_clock::time_point{}; };
    installed_ = core::install_logger(std::move(config)).ok();
  }

  bool installed_ = false;
  std::mutex mutex_;
  std::string text_;
};

}  // namespace zelto::chat::testing_support
