/*
 * Works out the three per-user folders from environment variables, without creating or checking
 * anything on disk. desktop_folders supplies getenv, folders_from_env asks folder_from_env for
 * each kind in turn, and the first failure is returned in place of all three.
 */
#include "desktop/base/folders.hpp"

#include <cstdlib>
#include <optional>

namespace zelto::desktop {
namespace {

// Unset, empty and relative values all come back as nullopt, so callers treat them alike.
std::optional<std::filesystem::path> absolute_value(const EnvLookup& env, const char* name) {
  const char* value = env(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

core::Result<std::filesystem::path, std::string> folder_from_env(const EnvLookup& env,
                                                                 FolderKind kind,
                                                                 std::string_view identifier) {
  struct Base {
    const char* variable;
    std::string_view under_home;
  };
  static constexpr Base bases[] = {{"XDG_CONFIG_HOME", ".config"},
                                   {"XDG_DATA_HOME", ".local/share"},
                                   {"XDG_CACHE_HOME", ".cache"}};
  // Indexed by the enum's value, so the table must keep the order of FolderKind: config, data,
  // cache.
  const Base& base = bases[static_cast<int>(kind)];
  // XDG_DATA_HOME=/srv/data gives /srv/data/<identifier>; without it, HOME=/home/u gives
  // /home/u/.local/share/<identifier>. HOME is read only in the second case.
  if (auto value = absolute_value(env, base.variable)) return *value / identifier;
  auto home = absolute_value(env, "HOME");
  if (!home) {
    return core::fail(std::string(base.variable) + " is unset and HOME is not an absolute path");
  }
  return *home / base.under_home / identifier;
}

core::Result<Folders, std::string> folders_from_env(const EnvLookup& env,
                                                    std::string_view identifier) {
  auto config = folder_from_env(env, FolderKind::config, identifier);
  if (!config) return core::fail(std::move(config).error());
  auto data = folder_from_env(env, FolderKind::data, identifier);
  if (!data) return core::fail(std::move(data).error());
  auto cache = folder_from_env(env, FolderKind::cache, identifier);
  if (!cache) return core::fail(std::move(cache).error());
  return Folders{std::move(*config), std::move(*data), std::move(*cache)};
}

core::Result<Folders, std::string> desktop_folders() {
  return folders_from_env([](const char* name) { return std::getenv(name); });
}

}  // namespace zelto::desktop
