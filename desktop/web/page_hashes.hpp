#pragma once
// The policy sources that allow a page's inline scripts and styles: the SHA-256 of each inline
// body in the form a Content-Security-Policy takes. Shared by the bundle packer and the test host
// that serves a page build from its folder, so both allow exactly the same.

#include <string>
#include <string_view>
#include <vector>

namespace zelto::desktop::web {

// "'sha256-" + base64 of the digest + "'".
std::string policy_hash(std::string_view text);

// Bodies of the inline elements `tag` ("script" or "style") of an HTML page; scripts with a src
// attribute are not inline. Enough for the pages a bundler writes, not a general HTML parser.
std::vector<std::string> inline_bodies(const std::string& page, std::string_view tag);

}  // namespace zelto::desktop::web
