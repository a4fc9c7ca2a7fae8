/*
 * Brings a link to its normal form by parsing it, refusing what a preview may not use, and cutting
 * the fragment with its '#' off the serialised URL.
 */
#include "core/linkpreview/link_normalize.hpp"

#include "core/net/url.hpp"

namespace zelto::linkpreview {

std::optional<std::string> linkpreview_link_normalize(std::string_view candidate) {
  if (candidate.size() > link_max_bytes) return std::nullopt;
  const auto url = core::Url::parse(candidate);
  if (!url) return std::nullopt;
  if (url->scheme() != "http" && url->scheme() != "https") return std::nullopt;
  if (!url->has_host() || url->host().empty()) return std::nullopt;
  if (!url->username().empty() || !url->password().empty()) return std::nullopt;
  std::string link = url->href();
  // The fragment is the serialisation's last part.
  if (const auto fragment = url->fragment()) link.resize(link.size() - fragment->size() - 1);
  // Serialising can lengthen a link, as when a space becomes %20, so the limit is checked again.
  if (link.size() > link_max_bytes) return std::nullopt;
  return link;
}

}  // namespace zelto::linkpreview
