#pragma once
// The program's logger: one per process, installed at start-up, writing whole lines (see
// log_line.hpp) to standard output. Callers use the functions of `log::` below; before a
// logger is installed they write nothing.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/base/log_field.hpp"
#include "core/base/log_filter.hpp"

namespace zelto::core {

// Receives each line whole, newline included, one call per line, never two calls at once.
using LogSink = std::function<void(std::string_view line)>;
using LogClock = std::function<std::chrono::system_clock::time_point()>;

struct LogConfig {
  LogFilter filter = LogFilter::fallback_info();
  bool colour = true;
  LogSink sink;  // empty: standard output
  LogClock now;  // empty: the system clock

  // QZ_LOG and NO_COLOR as the program reads them at start-up.
  static LogConfig from_environment();
};

// NO_COLOR (null when unset): colour is off only when it is set, valid UTF-8 and not empty.
bool colour_from_env(const char* no_color);
// QZ_LOG (null when unset), by the rules of LogFilter::from_env_value.
LogFilter filter_from_env(const char* qz_log);

class Logger {
 public:
  explicit Logger(LogConfig config);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  bool enabled(LogLevel level, std::string_view target) const {
    return filter_.enabled(level, target);
  }
  void write(LogLevel level, std::string_view target, std::string_view message,
             std::span<const LogField> fields);

 private:
  LogFilter filter_;
  bool colour_;
  LogSink sink_;
  LogClock now_;
  std::mutex write_mutex_;
};

// Fails, with the reason, when a logger is already installed.
Result<void, std::string> install_logger(LogConfig config);

// For main(): installs the logger from the environment or ends the process with status 1.
void install_logger_or_exit();

namespace log {

// True only when a logger is installed and its filter lets the record through; cheap enough
// to guard the building of an expensive message.
bool enabled(LogLevel level, std::string_view target);

void write(LogLevel level, std::string_view target, std::string_view message,
           std::span<const LogField> fields = {});
void write(LogLevel level, std::string_view target, std::string_view message,
           std::initializer_list<LogField> fields);

inline void error(std::string_view target, std::string_view message,
                  std::initializer_list<LogField> fields = {}) {
  write(LogLevel::error, target, message, fields);
}
inline void warn(std::string_view target, std::string_view message,
                 std::initializer_list<LogField> fields = {}) {
  write(LogLevel::warn, target, message, fields);
}
inline void info(std::string_view target, std::string_view message,
                 std::initializer_list<LogField> fields = {}) {
  write(LogLevel::info, target, message, fields);
}
inline void debug(std::string_view target, std::string_view message,
                  std::initializer_list<LogField> fields = {}) {
  write(LogLevel::debug, target, message, fields);
}
inline void trace(std::string_view target, std::string_view message,
                  std::initializer_list<LogField> fields = {}) {
  write(LogLevel::trace, target, message, fields);
}

}  // namespace log
}  // namespace zelto::core
