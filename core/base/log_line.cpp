/*
 * Builds log text by appending piece after piece to one string. Names, targets and messages pass
 * through append_escaped, while field values go through append_value, which first decides whether
 * text needs quotes. format_log_span uses the same helpers as format_log_line, so its result can
 * be placed in a line as it stands. No state is kept between calls.
 */
#include "core/base/log_line.hpp"

#include <charconv>
#include <cstdint>
#include <type_traits>

#include "base/utf8_valid.hpp"
#include "core/base/rfc3339.hpp"

namespace zelto::core {
namespace {

constexpr std::string_view sgr_dim = "\x1b[2m";
constexpr std::string_view sgr_reset = "\x1b[0m";

// The four-letter names carry a leading blank so that the text after the level lines up. The final
// return covers a value cast from outside the enumerators.
std::string_view level_text(LogLevel level) {
  switch (level) {
    case LogLevel::error:
      return "ERROR";
    case LogLevel::warn:
      return " WARN";
    case LogLevel::info:
      return " INFO";
    case LogLevel::debug:
      return "DEBUG";
    case LogLevel::trace:
      return "TRACE";
  }
  return "?????";
}

std::string_view level_colour(LogLevel level) {
  switch (level) {
    case LogLevel::error:
      return "\x1b[31m";
    case LogLevel::warn:
      return "\x1b[33m";
    case LogLevel::info:
      return "\x1b[32m";
    case LogLevel::debug:
      return "\x1b[34m";
    case LogLevel::trace:
      return "\x1b[35m";
  }
  return "";
}

// U+2028 and U+2029 are line and paragraph separators, which some viewers show as a line break, so
// they count as controls here.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The prefix must bring the opening brace, since only the closing one is added here. Eight digits
// hold any 32-bit value in base 16, so the conversion cannot run out of room.
void append_hex(std::string& out, std::string_view prefix, std::uint32_t value) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  out += prefix;
  out.append(digits, end);
  out += '}';
}

// `quoted`: inside a quoted field value, where '"' and '\' need escapes too.
void append_escaped(std::string& out, std::string_view text, bool quoted) {
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(text, pos);
    if (sequence.length == 0) {
      // Length 0 marks a byte that starts no valid sequence. The cast to unsigned char keeps 0xFF
      // as "ff" instead of sign-extending it to "ffffffff", and stepping a single byte lets
      // decoding pick up again at the next one.
      append_hex(out, "\\x{", static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    const char32_t c = sequence.code_point;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (quoted && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (is_control(c)) {
      append_hex(out, "\\u{", static_cast<std::uint32_t>(c));
    } else {
      // Valid characters are copied as their original bytes, so non-ASCII text stays readable.
      out.append(text, pos, sequence.length);
    }
    pos += sequence.length;
  }
}

// Must return true for everything append_escaped would change, because append_value copies an
// unquoted value verbatim. A new escape there needs a matching test here.
bool needs_quotes(std::string_view value) {
  if (value.empty()) return true;
  for (std::size_t pos = 0; pos < value.size();) {
    const base::Utf8Sequence sequence = base::utf8_decode_at(value, pos);
    if (sequence.length == 0) return true;
    const char32_t c = sequence.code_point;
    if (c == ' ' || c == '=' || c == '"' || c == '\\' || is_control(c)) return true;
    pos += sequence.length;
  }
  return false;
}

// 32 characters are enough for any 64-bit integer (at most 20) and for the shortest round-trip
// form of a double (at most 24), so the result's error code is not looked at.
template <class Number>
void append_number(std::string& out, Number value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void append_value(std::string& out, const LogField::Value& value) {
  std::visit(
      [&out](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string_view>) {
          if (needs_quotes(v)) {
            out += '"';
            append_escaped(out, v, true);
            out += '"';
          } else {
            out += v;
          }
        } else if constexpr (std::is_same_v<V, bool>) {
          // bool needs its own branch ahead of the numbers, as std::to_chars does not accept it.
          out += v ? "true" : "false";
        } else {
          append_number(out, v);
        }
      },
      value);
}

}  // namespace

std::string format_log_line(const LogRecord& record, bool colour) {
  std::string line;
  // Only an estimate to save reallocations; a longer line still grows as needed.
  line.reserve(64 + record.message.size() + 24 * record.fields.size());

  if (colour) line += sgr_dim;
  line += format_rfc3339_micros(record.time);
  if (colour) line += sgr_reset;
  line += ' ';

  if (colour) line += level_colour(record.level);
  line += level_text(record.level);
  if (colour) line += sgr_reset;
  line += ' ';

  if (!record.spans.empty()) {
    // Added without escaping: the text is expected to be built from format_log_span results, whose
    // names and values are already escaped.
    line += record.spans;
    line += ' ';
  }

  if (colour) line += sgr_dim;
  append_escaped(line, record.target, false);
  line += ':';
  if (colour) line += sgr_reset;
  line += ' ';

  append_escaped(line, record.message, false);
  for (const LogField& field : record.fields) {
    line += ' ';
    append_escaped(line, field.name(), false);
    line += '=';
    append_value(line, field.value());
  }
  line += '\n';
  return line;
}

std::string format_log_span(std::string_view name, std::span<const LogField> fields) {
  std::string span;
  append_escaped(span, name, false);
  if (fields.empty()) return span;
  span += '{';
  bool first = true;
  for (const LogField& field : fields) {
    if (!first) span += ' ';
    first = false;
    append_escaped(span, field.name(), false);
    span += '=';
    append_value(span, field.value());
  }
  span += '}';
  return span;
}

}  // namespace zelto::core
