#pragma once
// Showing a saved file in the desktop's file manager: the FileManager1 service of the session
// bus selects it in its folder; without that service the folder itself is opened.

#include <filesystem>
#include <functional>
#include <string>

namespace zelto::desktop {

// Opens a folder by its file URI; true when the desktop took it.
using OpenFolderUri = std::function<bool(const std::string& uri)>;

// The desktop's default handler for the URI.
bool open_folder_with_default_app(const std::string& uri);

// Blocks for the bus call (at most a few seconds). True when either way succeeded.
bool reveal_file(const std::filesystem::path& file,
                 const OpenFolderUri& open_folder = open_folder_with_default_app);

}  // namespace zelto::desktop
