/*
 * Judges one redirect by the number of URLs already requested and the address rules; it keeps no
 * state, so the caller must pass the full list each time.
 */
#include "core/linkpreview/redirect_policy.hpp"

#include "core/linkpreview/address_rules.hpp"

namespace zelto::linkpreview {

using core::fail;
using core::Result;
using core::Url;
namespace {

constexpr std::size_t max_requested_before_redirect = 3;

}  // namespace

Result<void, LinkPreviewError> linkpreview_redirect_policy(const Url& target,
                                                           const std::vector<Url>& requested) {
  // Sizes 1 to 3 pass; size 4 means three redirects were already followed.
  if (requested.size() > max_requested_before_redirect) {
    return fail(LinkPreviewError::http("too many redirects"));
  }
  if (!linkpreview_url_allowed(target)) return fail(LinkPreviewError::blocked());
  return {};
}

}  // namespace zelto::linkpreview
