#pragma once
// The Content-Security-Policy header of one served page: the configured directives plus the
// page's script (and, when it has any, style) nonces and hashes.

#include <string>
#include <vector>

#include "desktop/base/app_config.hpp"

namespace zelto::desktop {

struct PageSources {
  std::vector<std::string> script;  // "'nonce-N'" and "'sha256-...'" sources, in order
  std::vector<std::string> style;
};

// script-src is created when missing and gets "'self'" unless it holds it; style-src is touched
// only when there is a style source. Directives are joined with "; ".
std::string page_policy(const std::vector<CspDirective>& configured, const PageSources& sources);

}  // namespace zelto::desktop
