#pragma once
// A click on a shown notification: the main window comes forward and the page is told which
// chat (and thread) to open. An id no longer held (64 newer ones came since) does nothing.

#include <cstdint>
#include <functional>
#include <string_view>

#include "desktop/base/event_emit.hpp"
#include "desktop/notify/notify_sink.hpp"

namespace zelto::desktop {

inline constexpr std::string_view open_chat_event = "qz://open-chat";

// Main thread. `show_main` shows, un-minimises and focuses the main window when it exists.
void notify_open_chat(const NotifySink& sink, std::uint32_t id,
                      const std::function<void()>& show_main, const EventEmit& emit);

}  // namespace zelto::desktop
