#pragma once
// The program's per-user folders: the XDG configuration, data and cache folders, each joined
// with the application identifier.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::desktop {

inline constexpr std::string_view app_identifier = "duv.ed.oridera";

struct Folders {
  std::filesystem::path config;
  std::filesystem::path data;
  std::filesystem::path cache;
};

// Reads one environment variable; null when unset.
using EnvLookup = std::function<const char*(const char* name)>;

enum class FolderKind { config, data, cache };

// One of the three folders (below).
core::Result<std::filesystem::path, std::string> folder_from_env(
    const EnvLookup& env, FolderKind kind, std::string_view identifier = app_identifier);

// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME when set to an absolute path (a relative
// or empty value is ignored, as the XDG rules say), else ~/.config, ~/.local/share, ~/.cache.
// Fails when a folder is needed from HOME and HOME is unset, empty or relative.
core::Result<Folders, std::string> folders_from_env(const EnvLookup& env,
                                                    std::string_view identifier = app_identifier);

// The folders of this process's environment.
core::Result<Folders, std::string> desktop_folders();

}  // namespace zelto::desktop
