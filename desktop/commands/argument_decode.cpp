/*
 * Runs the row's checks and, when they pass, hands the values to the row's struct reader; a row
 * without one yields an empty DecodedArgs.
 */
#include "desktop/commands/argument_decode.hpp"

#include <utility>

#include "desktop/bridge/command_invocation.hpp"
#include "desktop/commands/argument_check.hpp"

namespace zelto::desktop {

core::Result<DecodedArgs, std::string> decode_arguments(const CommandEntry& spec,
                                                        Invocation& invocation) {
  auto checked = check_arguments(spec, invocation);
  // Done before the result is looked at, so a failed call is cleared too.
  invocation.args = nullptr;
  if (!checked) return core::fail(std::move(checked).error());
  if (spec.read_struct == nullptr) return DecodedArgs();
  return spec.read_struct(spec, *checked);
}

}  // namespace zelto::desktop
