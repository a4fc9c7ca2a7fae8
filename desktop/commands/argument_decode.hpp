#pragma once
// Decoding a call's arguments: the row's checks, then the row's argument struct, read once.
// The first failure is the page's answer, and no handler runs.

#include <string>

#include "core/base/error.hpp"
#include "desktop/commands/command_args.hpp"
#include "desktop/commands/command_entry.hpp"

namespace zelto::desktop {

struct Invocation;

// The values and the raw request's bytes move out of `invocation`, whose argument object is left
// null: from here on the struct holds them, and nothing reads them by key.
core::Result<DecodedArgs, std::string> decode_arguments(const CommandEntry& spec,
                                                        Invocation& invocation);

}  // namespace zelto::desktop
