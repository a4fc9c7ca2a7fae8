#pragma once
// A named stretch of work whose fields every line logged inside it carries, written before the
// target as `name{field=value}:` (outermost span first):
//   2024-01-01T00:00:00.000000Z  INFO update_check{current=0.5.0}: qz_desktop::updater: ...
//
// Spans belong to the thread that opens them and nest by scope. A coroutine may resume on
// another thread, so a span is never held across a co_await: open it in plain code (a blocking
// job, a stretch between two awaits).

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/base/log_field.hpp"

namespace zelto::core {

class LogSpan {
 public:
  explicit LogSpan(std::string_view name, std::initializer_list<LogField> fields = {});
  ~LogSpan();
  LogSpan(const LogSpan&) = delete;
  LogSpan& operator=(const LogSpan&) = delete;
};

// The spans open on this thread as a line carries them ("a{x=1}:b:"); empty when none is.
std::string log_spans_of_this_thread();

}  // namespace zelto::core
