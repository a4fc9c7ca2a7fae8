#pragma once
// The icon that every window of the program shows unless it sets one of its own: the product
// mark, 32x32 in 8-bit RGBA, carried in the program.

namespace zelto::desktop {

// Main thread, once GTK is up. A mark that cannot be decoded leaves the desktop's default.
void set_default_window_icon();

}  // namespace zelto::desktop
