#pragma once
// The server address: "server.json" ({"server_url": ...} or [...]) in the configuration folder
// points the client at another server; without a readable file the built-in address is used.
// Either passes the core's address check. Read again at every call; never written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"
#include "core/net/url.hpp"

namespace zelto::desktop {

inline constexpr std::string_view server_override_name = "server.json";

// The built-in address: the API server of the service domain set at build time.
std::string built_in_server_address();

// `server_url` of the file's text: an object holding it once as a text (other keys skipped),
// or an array of exactly one text. None for anything else.
std::optional<std::string> parse_server_override(std::string_view text);

// The override when "server.json" can be read (BadConfig "server.json is not valid" when it is
// not a valid override), else `built_in`; then `config_check_server_url`.
core::CoreResult<core::Url> load_server_address(const std::filesystem::path& config_folder,
                                                std::string_view built_in);

// The same with the built-in address of this build.
core::CoreResult<core::Url> app_load_server_address(const std::filesystem::path& config_folder);

}  // namespace zelto::desktop
