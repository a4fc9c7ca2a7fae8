#pragma once
// Which log records pass: a list of directives, each a level for every target or for the
// targets beginning with a given prefix, as written in QZ_LOG (e.g. "info,zelto::core=debug").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"

namespace zelto::core {

// Ordered from the most to the least severe, so that a directive enables every level <= its own.
enum class LogLevel { error = 1, warn, info, debug, trace };

class LogFilter {
 public:
  // No directive: nothing passes.
  LogFilter() = default;

  // The filter "info": info, warn and error of every target.
  static LogFilter fallback_info();

  // Comma-separated directives, empty pieces skipped. A directive is a level (off, error, warn,
  // info, debug, trace in any ASCII case, or 0-5 for these) or `target=level`. Fails on the
  // first piece that is not a directive.
  static Result<LogFilter, std::string> parse(std::string_view directives);

  // The start-up rule for the value of QZ_LOG: unset, not valid UTF-8 or holding any piece
  // that does not parse gives "info" (silently); an empty value gives no directive at all.
  static LogFilter from_env_value(std::optional<std::string_view> value);

  // The directive with the longest target that `target` begins with decides (a bare level has
  // the empty target); among equal targets the one given last. No matching directive: false.
  bool enabled(LogLevel level, std::string_view target) const;

  // The most verbose level any directive enables; none when every directive is off or there
  // is none. Caps what the libraries' own logging hands over.
  std::optional<LogLevel> max_level() const;

 private:
  struct Directive {
    std::string target;
    std::optional<LogLevel> level;  // none: off
  };
  std::vector<Directive> directives_;
};

}  // namespace zelto::core
