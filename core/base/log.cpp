/*
 * Carries log calls from any thread to one process-wide Logger, which filters a record, formats it
 * into a line and passes that line to its sink. The functions in `log::` find the logger through
 * an atomic pointer and drop the record while it is null. Installing sets that pointer once, under
 * a mutex, and nothing here resets it, so a pointer once loaded stays usable. The release store
 * pairs with the acquire loads: a thread that sees the pointer also sees the finished Logger
 * behind it. Filter and colour come from environment variables when the start-up path is used.
 */
#include "core/base/log.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "base/utf8_valid.hpp"
#include "core/base/log_line.hpp"
#include "core/base/log_span.hpp"

namespace zelto::core {
namespace {

// One write(2) per line as a rule; the loop only finishes a line that the kernel cut short.
void write_to_stdout(std::string_view line) {
  // An empty line ends here at once, without a system call.
  while (!line.empty()) {
    // Goes straight to the descriptor, past the buffer of stdio, so no line waits for a flush that
    // a sudden end of the process would skip.
    const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
    if (written < 0) {
      // A signal came before any byte was written, so `line` is unchanged and the same bytes are
      // tried again. On any other error the rest of the line is dropped, and the caller is not
      // told.
      if (errno == EINTR) continue;
      return;  // nowhere left to report it
    }
    // The cast can't meet a negative value, as those have left the loop body above. If the kernel
    // takes 60 bytes of a 100-byte line, the view moves on by 60 and the next round writes the
    // remaining 40.
    line.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Never destroyed: threads may still log while the process runs its exit handlers.
std::atomic<Logger*> installed_logger{nullptr};
// Makes the check for an earlier logger and the store of a new one a single step. Code that only
// logs reads the atomic pointer and never waits for this.
std::mutex install_mutex;

}  // namespace

// Leaves `sink` and `now` empty, so the Logger constructor fills in standard output and the system
// clock. Either variable may be unset; the null that getenv then returns is handled by the two
// helpers.
LogConfig LogConfig::from_environment() {
  LogConfig config;
  config.filter = filter_from_env(std::getenv("QZ_LOG"));
  config.colour = colour_from_env(std::getenv("NO_COLOR"));
  return config;
}

// Unset gives true, "" gives true, "1" gives false and so does "0", since the text itself has no
// meaning here. A value holding a lone byte 0xFF is not UTF-8 and counts as if it were unset.
bool colour_from_env(const char* no_color) {
  // Must come before the view is built: a string_view made from a null pointer is undefined
  // behaviour.
  if (no_color == nullptr) return true;
  const std::string_view value(no_color);
  return value.empty() || !base::is_valid_utf8(value);
}

// Keeps unset apart from set but empty: null becomes nullopt, while "" becomes an empty view, and
// from_env_value decides what each one means.
LogFilter filter_from_env(const char* qz_log) {
  if (qz_log == nullptr) return LogFilter::from_env_value(std::nullopt);
  return LogFilter::from_env_value(std::string_view(qz_log));
}

// After this `sink_` and `now_` always hold something to call, which lets write() use them without
// a check; calling an empty std::function would throw. Each one is tested before it is moved from,
// and the named LogSink and LogClock give both branches of the conditional the same type.
Logger::Logger(LogConfig config)
    : filter_(std::move(config.filter)),
      colour_(config.colour),
      sink_(config.sink ? std::move(config.sink) : LogSink(write_to_stdout)),
      now_(config.now ? std::move(config.now) : LogClock(std::chrono::system_clock::now)) {}

// Runs wholly on the calling thread and returns after the sink has returned, so target, message
// and fields need to live only as long as the call. The line is a local too: a sink that wants to
// keep it has to copy it.
void Logger::write(LogLevel level, std::string_view target, std::string_view message,
                   std::span<const LogField> fields) {
  // Tested here again even if the caller has already asked enabled(), so a direct call obeys the
  // filter as well. A record that is filtered out costs no clock reading, no formatting and no
  // lock.
  if (!enabled(level, target)) return;
  // Has to be asked on the thread that logs, as the spans belong to that thread. The named string
  // keeps the text alive while the line is formatted.
  const std::string spans = log_spans_of_this_thread();
  // Done before the lock is taken, so a slow format on one thread does not hold up the others. It
  // follows that `now_` may be called by several threads at once, and a clock put in its place
  // must allow for that.
  const std::string line =
      format_log_line({now_(), level, target, message, fields, spans}, colour_);
  // Covers the sink alone, so lines come out whole and in the order in which threads get the lock,
  // which need not be the order of their times. A sink must not log through this same logger: it
  // would try to take a mutex that its own thread already holds.
  const std::lock_guard lock(write_mutex_);
  sink_(line);
}

// The first caller wins. A later call gets the error, its config is discarded, and the logger
// already in place goes on unchanged.
Result<void, std::string> install_logger(LogConfig config) {
  const std::lock_guard lock(install_mutex);
  // Under the mutex, so of two threads that install at the same moment the second finds the
  // pointer set by the first.
  if (installed_logger.load(std::memory_order_acquire) != nullptr) {
    return fail(std::string("a global logger has already been installed"));
  }
  // The Logger is built in full before the pointer is stored. If its construction throws, the
  // pointer stays null and a later install can still succeed. release() gives up ownership for
  // good, as no code here deletes the object.
  installed_logger.store(std::make_unique<Logger>(std::move(config)).release(),
                         std::memory_order_release);
  return {};
}

// Also ends the process when a logger is already there, so it must not follow another successful
// install.
void install_logger_or_exit() {
  auto installed = install_logger(LogConfig::from_environment());
  if (!installed) {
    // Written to standard error directly, because the failure can't be relied on to reach anyone
    // through the log itself.
    std::fprintf(stderr, "Unable to install global subscriber: %s\n", installed.error().c_str());
    std::exit(1);
  }
}

namespace log {

// False until a logger is installed, so a message guarded by this is not even built before then.
// It takes no lock, only an atomic load and the filter's test.
bool enabled(LogLevel level, std::string_view target) {
  const Logger* logger = installed_logger.load(std::memory_order_acquire);
  return logger != nullptr && logger->enabled(level, target);
}

void write(LogLevel level, std::string_view target, std::string_view message,
           std::span<const LogField> fields) {
  // Loaded once and kept in a local, so the null test and the call are sure to use the same
  // pointer.
  Logger* logger = installed_logger.load(std::memory_order_acquire);
  if (logger != nullptr) logger->write(level, target, message, fields);
}

// Lets callers give fields in braces. The array behind such a list lives until the end of the full
// call expression, which is long enough because the line is finished before write() returns.
void write(LogLevel level, std::string_view target, std::string_view message,
           std::initializer_list<LogField> fields) {
  // The span is spelled out to choose the other overload; passing `fields` as it is would pick
  // this function again and recurse without end.
  write(level, target, message, std::span<const LogField>(fields.begin(), fields.size()));
}

}  // namespace log
}  // namespace zelto::core
