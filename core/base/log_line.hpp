#pragma once
// The text of one log record:
//   <UTC time> <level in 5 columns> [<spans> ]<target>: <message> name=value ...\n
// where the spans, when the record lies inside any, are `name{name=value ...}:` each, outermost
// first (log_span.hpp).
//
// Nothing a record carries can start a second line or send terminal codes: in the target, the
// message and field names, control characters (C0, DEL, C1, U+2028, U+2029) are written as
// \n, \r, \t or \u{1b}, and bytes that are not UTF-8 as \x{ff}. A text field value is written
// as it is when it holds only printable characters other than blank, '=', '"' and '\';
// otherwise (and when empty) it is quoted, with '"' and '\' escaped as \" and \\ besides.

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "core/base/log_field.hpp"
#include "core/base/log_filter.hpp"

namespace zelto::core {

struct LogRecord {
  std::chrono::system_clock::time_point time;
  LogLevel level = LogLevel::info;
  std::string_view target;
  std::string_view message;
  std::span<const LogField> fields;
  std::string_view spans;  // as log_spans_of_this_thread() writes them; empty: none
};

// With colour the level is coloured and the time and target are dimmed (SGR codes); without
// it the line holds no escape code at all.
std::string format_log_line(const LogRecord& record, bool colour);

// One span as a line carries it: its name, then its fields in braces when it has any.
std::string format_log_span(std::string_view name, std::span<const LogField> fields);

}  // namespace zelto::core
