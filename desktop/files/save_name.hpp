#pragma once
// The name proposed in the save dialog for a received file: its last component, without
// control characters, characters other desktops refuse, surrounding space and leading dots.

#include <string>
#include <string_view>

namespace zelto::desktop {

// "file" when nothing is left.
std::string file_save_clean_name(std::string_view suggested);

}  // namespace zelto::desktop
