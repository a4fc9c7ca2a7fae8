#pragma once
// Whether the preview the page supplied goes out with an outgoing message.

#include <optional>

#include "core/chat/client/outbox_entry.hpp"
#include "core/chat/client/send_options.hpp"

namespace zelto::linkpreview {

// An exact copy of the entry's draft when previews are on, the entry has no single attachment,
// the draft's url is byte for byte the first link of the body, and the draft has a title, a
// site name or an image (a description alone is not a card); none otherwise.
std::optional<chat::LinkPreviewDraft> linkpreview_for_send(const chat::OutboxEntry& entry);

}  // namespace zelto::linkpreview
