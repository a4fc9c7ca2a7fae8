#pragma once
// Commands whose feature is not built yet. Each answers a `CommandError` with
// `unavailable_code` instead of pretending to work; a name leaves this list when its real
// handler lands, and a test keeps the list inside the command table.

#include <span>
#include <string_view>

#include "core/base/error_codes.hpp"
#include "desktop/commands/dispatch.hpp"

namespace zelto::desktop {

inline constexpr std::string_view unavailable_code = core::codes::client_unavailable;

std::span<const std::string_view> unavailable_commands();

// Answers every call with the unavailable error.
CommandBody unavailable_handler();

// A handler for every name of `unavailable_commands`.
HandlerSet unavailable_handlers();

}  // namespace zelto::desktop
