#pragma once
// The argument of `chat_link_preview`: the text whose first link is previewed.

#include <string>
#include <string_view>

#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

struct ChatLinkPreviewArgs {
  static constexpr std::string_view command = "chat_link_preview";
  std::string text;
  auto fields() { return arg::fields(arg::required("text", text)); }
};

}  // namespace zelto::desktop
