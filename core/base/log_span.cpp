#include "core/base/log_span.hpp"

#include <span>
#include <vector>

#include "core/base/log_line.hpp"

namespace zelto::core {
namespace {

// Each open span of this thread as written, outermost first.
thread_local std::vector<std::string> open_spans;

}  // namespace

LogSpan::LogSpan(std::string_view name, std::initializer_list<LogField> fields) {
  open_spans.push_back(
      format_log_span(name, std::span<const LogField>(fields.begin(), fields.size())));
}

LogSpan::~LogSpan() { open_spans.pop_back(); }

std::string log_spans_of_this_thread() {
  std::string spans;
  for (const std::string& span : open_spans) {
    spans += span;
    spans += ':';
  }
  return spans;
}

}  // namespace zelto::core
