#pragma once
// Whether the link-preview client follows one redirect.

#include <vector>

#include "core/base/error.hpp"
#include "core/linkpreview/link_preview_error.hpp"
#include "core/net/url.hpp"

namespace zelto::linkpreview {

// `requested`: the URLs requested so far in this fetch, the first one included. Follows while at
// most 3 were requested (so 3 redirects at most; the fourth is Http "too many redirects"), and
// only to a URL the address rules allow (else Blocked).
core::Result<void, LinkPreviewError> linkpreview_redirect_policy(
    const core::Url& target, const std::vector<core::Url>& requested);

}  // namespace zelto::linkpreview
