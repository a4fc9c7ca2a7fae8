/*
 * Reads a link or the login flag out of the launch arguments, whose first element is skipped as
 * the program path.
 */
#include "desktop/base/launch_arguments.hpp"

#include <algorithm>

#include "core/net/url.hpp"

namespace zelto::desktop {

std::optional<std::string> lone_link(std::span<const std::string> arguments) {
  if (arguments.size() != 2) return std::nullopt;
  auto url = core::Url::parse(arguments[1]);
  if (!url || url->scheme() != link_scheme) return std::nullopt;
  return url->href();
}

bool started_at_login(std::span<const std::string> arguments) {
  // Needed because begin() + 1 is invalid on an empty span.
  if (arguments.empty()) return false;
  return std::find(arguments.begin() + 1, arguments.end(), at_login_argument) != arguments.end();
}

}  // namespace zelto::desktop
