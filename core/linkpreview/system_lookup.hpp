#pragma once
// What the program gives the link-preview client: the system's host lookup and a plain connect.

#include "core/linkpreview/link_preview_client.hpp"
#include "core/runtime/runtime.hpp"

namespace zelto::linkpreview {

// getaddrinfo on the runtime's pool for blocking work, addresses in its order.
HostLookup linkpreview_system_lookup(core::Runtime& runtime);

// Connects to the address asked for.
ConnectStep linkpreview_plain_connect();

}  // namespace zelto::linkpreview
