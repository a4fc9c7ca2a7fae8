#pragma once
// Splits a served Content-Security-Policy header back into its directives.

#include <map>
#include <string>

namespace zelto::desktop::testing {

// Directive name -> its sources; a repeated name is kept twice in the count by `directives`.
struct ParsedPolicy {
  std::map<std::string, std::string> sources;
  int directives = 0;
};

inline ParsedPolicy parse_policy(const std::string& header) {
  ParsedPolicy parsed;
  std::size_t start = 0;
  while (start <= header.size()) {
    auto end = header.find("; ", start);
    if (end == std::string::npos) end = header.size();
    const std::string directive = header.substr(start, end - start);
    const auto space = directive.find(' ');
    parsed.sources[directive.substr(0, space)] =
        space == std::string::npos ? "" : directive.substr(space + 1);
    ++parsed.directives;
    start = end + 2;
  }
  return parsed;
}

}  // namespace zelto::desktop::testing
