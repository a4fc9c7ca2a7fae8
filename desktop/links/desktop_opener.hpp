#pragma once
// Hands an address to the desktop's default handler for its scheme (the browser, the mail
// program, the telephony handler) through GIO. The address travels as one argument of the
// handler's launch; no shell ever reads it.

#include <string>

#include "core/base/error.hpp"

namespace zelto::desktop {

// Main thread. Fails with GIO's text when no handler takes the address.
core::Result<void, std::string> open_with_default_handler(const std::string& address);

}  // namespace zelto::desktop
