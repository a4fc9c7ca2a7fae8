#pragma once
// How any part of the program sends an event to every window: the payload is already JSON
// text, so the sender may run under the core lock and never parses or builds a DOM.

#include <functional>
#include <string>

#include "desktop/base/raw_json.hpp"

namespace zelto::desktop {

// Any thread; must not block.
using EventEmit = std::function<void(std::string event, RawJson payload)>;

}  // namespace zelto::desktop
