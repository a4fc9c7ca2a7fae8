#pragma once
// The arguments of the update commands.

#include <optional>
#include <string>
#include <string_view>

#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

// `required`: the version the page was told this program needs, when it was told one.
struct UpdateCheckArgs {
  static constexpr std::string_view command = "update_check";
  std::optional<std::string> required;
  auto fields() { return arg::fields(arg::optional("required", required)); }
};

using UpdateRestartArgs = NoArgs<"update_restart">;

}  // namespace zelto::desktop
