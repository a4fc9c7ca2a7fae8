/*
 * Builds the header by extending a copy of the configured directives and then joining that copy in
 * its own order, so the shared configuration is never changed by a page.
 */
#include "desktop/bundle/page_policy.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace zelto::desktop {
namespace {

// Compares whole words, so a longer source that merely contains the text does not count.
bool holds_source(std::string_view sources, std::string_view source) {
  std::istringstream words{std::string(sources)};
  std::string word;
  while (words >> word) {
    if (word == source) return true;
  }
  return false;
}

void extend(std::vector<CspDirective>& policy, std::string_view name,
            const std::vector<std::string>& added) {
  auto directive = std::find_if(policy.begin(), policy.end(),
                                [&](const CspDirective& d) { return d.name == name; });
  if (directive == policy.end()) {
    policy.push_back({std::string(name), ""});
    // The push may have moved the vector's storage, so the old iterator cannot be used again.
    directive = std::prev(policy.end());
  }
  auto append = [&](std::string_view source) {
    if (!directive->sources.empty()) directive->sources += ' ';
    directive->sources += source;
  };
  // An empty directive given 'nonce-N' becomes "'self' 'nonce-N'", with no leading space.
  if (!holds_source(directive->sources, "'self'")) append("'self'");
  for (const auto& source : added) append(source);
}

}  // namespace

std::string page_policy(const std::vector<CspDirective>& configured, const PageSources& sources) {
  std::vector<CspDirective> policy = configured;
  // Runs even without script sources: a missing script-src then becomes "script-src 'self'".
  extend(policy, "script-src", sources.script);
  if (!sources.style.empty()) extend(policy, "style-src", sources.style);
  std::string header;
  for (const auto& directive : policy) {
    if (!header.empty()) header += "; ";
    header += directive.name;
    header += ' ';
    header += directive.sources;
  }
  return header;
}

}  // namespace zelto::desktop
