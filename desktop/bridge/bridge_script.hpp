#pragma once
// The script injected at document start into the bundle's top frame. It gives the page
// `window.__zelto`: invoke, listen, emit, emitTo, convertFileSrc and the window operations.

#include <string_view>

namespace zelto::desktop {

// The name of the script-message handler the script posts to.
inline constexpr std::string_view bridge_handler_name = "zelto";

std::string_view bridge_script();

}  // namespace zelto::desktop
