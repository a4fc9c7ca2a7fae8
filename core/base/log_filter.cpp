/*
 * Splits a directive string into (prefix, optional level) pairs and answers level questions from
 * them. parse() appends the pairs in written order, and enabled() relies on that order to settle
 * ties, so sorting or deduplicating the list would need care. Nothing changes the list once a
 * filter has been returned, and the query methods only read it.
 */
#include "core/base/log_filter.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"

namespace zelto::core {
namespace {

// The outer optional is "did it parse", the inner one "off or a level".
std::optional<std::optional<LogLevel>> parse_level(std::string_view text) {
  // The position in this table is also the numeric form: "3" picks index 3, info. Reordering the
  // rows would change what the digits mean.
  static constexpr std::array<std::pair<std::string_view, std::optional<LogLevel>>, 6> names{{
      {"off", std::nullopt},
      {"error", LogLevel::error},
      {"warn", LogLevel::warn},
      {"info", LogLevel::info},
      {"debug", LogLevel::debug},
      {"trace", LogLevel::trace},
  }};
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') {
    return names[static_cast<std::size_t>(text[0] - '0')].second;
  }
  for (const auto& [name, level] : names) {
    if (base::ascii_iequals(text, name)) return level;
  }
  return std::nullopt;
}

}  // namespace

LogFilter LogFilter::fallback_info() {
  LogFilter filter;
  // The empty target is a prefix of every string, so this one directive matches all targets.
  filter.directives_.push_back({"", LogLevel::info});
  return filter;
}

Result<LogFilter, std::string> LogFilter::parse(std::string_view directives) {
  LogFilter filter;
  std::size_t start = 0;
  // `<=` gives the text after the last comma its own round. For "info," the second round starts at
  // 5, finds an empty piece and skips it; start then becomes 6 and the loop ends.
  while (start <= directives.size()) {
    std::size_t comma = directives.find(',', start);
    if (comma == std::string_view::npos) comma = directives.size();
    const std::string_view piece = directives.substr(start, comma - start);
    start = comma + 1;
    if (piece.empty()) continue;

    const std::size_t equals = piece.find('=');
    const std::string_view target =
        equals == std::string_view::npos ? std::string_view{} : piece.substr(0, equals);
    const std::string_view level_text =
        equals == std::string_view::npos ? piece : piece.substr(equals + 1);
    const auto level = parse_level(level_text);
    // "=debug" is refused although a bare "debug" is fine. Only the first '=' splits, so
    // "a=b=info" fails on the level text "b=info".
    if (!level || (equals != std::string_view::npos && target.empty())) {
      return fail("invalid log directive \"" + std::string(piece) + "\"");
    }
    filter.directives_.push_back({std::string(target), *level});
  }
  return filter;
}

LogFilter LogFilter::from_env_value(std::optional<std::string_view> value) {
  if (!value || !base::is_valid_utf8(*value)) return fallback_info();
  auto parsed = parse(*value);
  if (!parsed) return fallback_info();
  return std::move(parsed).value();
}

bool LogFilter::enabled(LogLevel level, std::string_view target) const {
  const Directive* best = nullptr;
  for (const Directive& directive : directives_) {
    // `>=`: a later directive with the same target replaces an earlier one.
    if (target.starts_with(directive.target) &&
        (best == nullptr || directive.target.size() >= best->target.size())) {
      best = &directive;
    }
  }
  // A matching "off" directive has no level and so blocks the record: with "info,net=off", target
  // "net::tcp" is silent even for errors.
  return best != nullptr && best->level && level <= *best->level;
}

std::optional<LogLevel> LogFilter::max_level() const {
  std::optional<LogLevel> highest;
  for (const Directive& directive : directives_) {
    if (directive.level && (!highest || *directive.level > *highest)) highest = directive.level;
  }
  return highest;
}

}  // namespace zelto::core
