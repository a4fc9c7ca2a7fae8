#pragma once
// The arguments of the openers: a legal page, a web link and a contact address, each handed to
// the desktop's default handler once its rules allow it.

#include <string>
#include <string_view>

#include "desktop/commands/command_args.hpp"

namespace zelto::desktop {

struct OpenLegalArgs {
  static constexpr std::string_view command = "open_legal";
  std::string page;
  std::string lang;
  auto fields() { return arg::fields(arg::required("page", page), arg::required("lang", lang)); }
};

struct OpenLinkArgs {
  static constexpr std::string_view command = "open_link";
  std::string url;
  auto fields() { return arg::fields(arg::required("url", url)); }
};

struct OpenContactArgs {
  static constexpr std::string_view command = "open_contact";
  std::string kind;
  std::string value;
  auto fields() { return arg::fields(arg::required("kind", kind), arg::required("value", value)); }
};

}  // namespace zelto::desktop
