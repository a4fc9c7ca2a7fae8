#pragma once
// The two tray images carried in the program: 32x32 8-bit RGBA PNG files, the plain mark and
// the same mark with an unread badge in its upper right corner.

#include <cstdint>
#include <span>

namespace zelto::desktop {

std::span<const std::uint8_t> tray_plain_png();
std::span<const std::uint8_t> tray_unread_png();

}  // namespace zelto::desktop
