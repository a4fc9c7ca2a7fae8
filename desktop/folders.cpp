/*
 * Works out the program's config, data and cache folders from environment variables, without
 * creating them. Each comes from its XDG variable or, failing that, from a fixed folder under
 * HOME, and the first that cannot be found ends the call with an error.
 */
#include "desktop/folders.hpp"

#include <cstdlib>
#include <optional>

namespace zelto::desktop {
namespace {

// Unset, empty and relative values count alike as not given, so a relative XDG path falls back to
// HOME.
std::optional<std::filesystem::path> absolute_value(const EnvLookup& env, const char* name) {
  const char* value = env(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

core::Result<Folders, std::string> folders_from_env(const EnvLookup& env,
                                                    std::string_view identifier) {
  auto home = absolute_value(env, "HOME");
  // With the identifier "app", XDG_CACHE_HOME=/var/c gives /var/c/app; unset, with HOME=/home/a,
  // it gives /home/a/.cache/app. A bad HOME matters only when a variable needs it.
  auto base = [&](const char* name,
                  std::string_view under_home) -> core::Result<std::filesystem::path, std::string> {
    if (auto value = absolute_value(env, name)) return *value / identifier;
    if (!home) return core::fail(std::string(name) + " is unset and HOME is not an absolute path");
    return *home / under_home / identifier;
  };
  auto config = base("XDG_CONFIG_HOME", ".config");
  if (!config) return core::fail(std::move(config).error());
  auto data = base("XDG_DATA_HOME", ".local/share");
  if (!data) return core::fail(std::move(data).error());
  auto cache = base("XDG_CACHE_HOME", ".cache");
  if (!cache) return core::fail(std::move(cache).error());
  return Folders{std::move(*config), std::move(*data), std::move(*cache)};
}

core::Result<Folders, std::string> desktop_folders() {
  return folders_from_env([](const char* name) { return std::getenv(name); });
}

}  // namespace zelto::desktop
