#pragma once
// What the program's own arguments mean: a start at login, and a lone "zelto:" link that the
// operating system passed when the user opened one.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelto::desktop {

inline constexpr std::string_view at_login_argument = "--at-login";
inline constexpr std::string_view link_scheme = "zelto";

// `arguments` begins with the program path. A link only when there is exactly one argument
// after it and it parses as an absolute URL of the scheme "zelto"; the URL as parsed.
std::optional<std::string> lone_link(std::span<const std::string> arguments);

// Whether the login item started this launch.
bool started_at_login(std::span<const std::string> arguments);

}  // namespace zelto::desktop
