#pragma once
// A tray image made ready for the indicator, which shows images from files: the embedded PNG
// is decoded (so a broken image is never shown) and written to a private folder.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/base/error.hpp"

namespace zelto::desktop {

// The images are 32x32 pixels, 8 bits per channel with alpha; anything else is refused.
inline constexpr int tray_image_pixels = 32;

// Decodes `png` and writes it to `file` (through a sibling ".tmp", renamed over it, so an
// indicator host never reads half a file).
core::Result<void, std::string> write_tray_image(std::span<const std::uint8_t> png,
                                                 const std::filesystem::path& file);

// A folder of the user's own (mode 0700) for the tray images, in the runtime folder when there
// is one; removed with the object.
class TrayImageFolder {
 public:
  TrayImageFolder() = default;
  ~TrayImageFolder();
  TrayImageFolder(const TrayImageFolder&) = delete;
  TrayImageFolder& operator=(const TrayImageFolder&) = delete;

  // Made on the first call; fails with the reason when it cannot be.
  core::Result<std::filesystem::path, std::string> path();

 private:
  std::filesystem::path path_;
};

}  // namespace zelto::desktop
