#pragma once
// The answer of a command whose feature is not built yet: a `CommandError` with
// `unavailable_code` instead of pretending to work. The areas of such features declare their
// rows and answer each with this until the feature lands.

#include <string_view>
#include <vector>

#include "core/base/error_codes.hpp"
#include "desktop/commands/command_entry.hpp"
#include "desktop/commands/dispatch.hpp"

namespace zelto::desktop {

inline constexpr std::string_view unavailable_code = core::codes::client_unavailable;

// Answers every call with the unavailable error.
CommandBody unavailable_handler();

// The unavailable handler for every one of `rows`.
HandlerSet unavailable_handlers_for(const std::vector<CommandEntry>& rows);

}  // namespace zelto::desktop
