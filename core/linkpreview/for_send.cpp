/*
 * Releases a stored preview draft only while it still matches the message, finding the body's
 * first link afresh.
 */
#include "core/linkpreview/for_send.hpp"

#include "core/linkpreview/first_link.hpp"

namespace zelto::linkpreview {

std::optional<chat::LinkPreviewDraft> linkpreview_for_send(const chat::OutboxEntry& entry) {
  if (!entry.link_preview) return std::nullopt;
  const auto& draft = *entry.link_preview;
  if (entry.no_preview || entry.attachment) return std::nullopt;
  const auto link = linkpreview_first_link(entry.body);
  // The link found is in normal form, so draft.url must be too.
  if (!link || *link != draft.url) return std::nullopt;
  if (!draft.title && !draft.site_name && !draft.image) return std::nullopt;
  return draft;
}

}  // namespace zelto::linkpreview
