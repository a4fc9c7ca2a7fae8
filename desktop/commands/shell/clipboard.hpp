#pragma once
// The desktop clipboard's text, asked for without waiting: the owner of the clipboard may be
// slow to answer, so the answer comes back later through the GUI loop.

#include <functional>
#include <optional>
#include <string>

namespace zelto::desktop {

// Called once, on the main thread, with the clipboard's text as UTF-8, or none when there is no
// display, the clipboard offers no text or its owner does not answer.
using ClipboardTextDone = std::function<void(std::optional<std::string> text)>;

// Main thread only; returns at once. `done` may run before this returns (no display).
void clipboard_request_text(ClipboardTextDone done);

}  // namespace zelto::desktop
