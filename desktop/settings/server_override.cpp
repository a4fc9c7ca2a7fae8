/*
 * Picks the server address from an override file or the built-in text and passes it through
 * config_check_server_url. A file that cannot be read selects the built-in address, but one that
 * reads and does not parse is an error.
 */
#include "desktop/settings/server_override.hpp"

#include "core/json/json_reader.hpp"
#include "core/net/config.hpp"
#include "desktop/settings/settings_file.hpp"
#include "desktop/web/build_settings.hpp"

namespace zelto::desktop {

std::string built_in_server_address() {
  return "https://api." + std::string(build_settings::service_domain);
}

std::optional<std::string> parse_server_override(std::string_view text) {
  auto document = core::json::Document::parse(text);
  if (!document) return std::nullopt;
  core::json::Reader reader(*document);
  std::optional<std::string> url;
  core::json::Status status;
  if (reader.peek() == core::json::Kind::array) {
    status = reader.array([&]() -> core::json::Status {
      // The url is set only after a text was read, so finding it set here means a second value.
      if (url) return core::fail(reader.error("more than one value"));
      std::string value;
      if (auto read = reader.read(value); !read) return read;
      url = std::move(value);
      return {};
    });
  } else {
    status = reader.object([&](std::string_view key) -> core::json::Status {
      if (key != "server_url") return reader.skip();
      if (url) return core::fail(reader.error("duplicate field `server_url`"));
      std::string value;
      if (auto read = reader.read(value); !read) return read;
      url = std::move(value);
      return {};
    });
  }
  // An empty array or an object without the key gets past this check and returns the url still
  // unset, which is none as well.
  if (!status || !reader.done()) return std::nullopt;
  return url;
}

core::CoreResult<core::Url> load_server_address(const std::filesystem::path& config_folder,
                                                std::string_view built_in) {
  auto text = read_whole_file(config_folder / server_override_name);
  if (!text) return core::config_check_server_url(built_in);
  auto url = parse_server_override(*text);
  // Failing here keeps a mistyped override from silently sending the client to the built-in
  // server.
  if (!url) return core::fail(core::CoreError::bad_config("server.json is not valid"));
  return core::config_check_server_url(*url);
}

core::CoreResult<core::Url> app_load_server_address(const std::filesystem::path& config_folder) {
  // The temporary text lives until the call has returned, so the view of it stays valid
  // throughout.
  return load_server_address(config_folder, built_in_server_address());
}

}  // namespace zelto::desktop
