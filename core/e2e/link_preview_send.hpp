#pragma once
// The link preview of an encrypted text this computer sent. The server cannot read the text, so
// the preview the page had fetched for the send follows it as an encrypted message of its own
// that points at the text; receivers attach it to the text they hold. Nothing is fetched here.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/formats/payload.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/client/send_options.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::chat {
class CoreClient;
}

namespace zelto::e2e {

// The largest picture a preview carries, in bytes.
inline constexpr std::size_t link_preview_image_max_bytes = 26624;

// The draft as the preview of `target`. Its picture goes only when it is standard base64 of a
// JPEG (FF D8 FF) of 3 to 26624 bytes, and then with the draft's width and height; any other
// picture is dropped and the preview goes without one. What the receivers refuse (an address,
// lengths, sizes) is left to the send's own check.
chat_e2e::LinkPreviewBody e2e_link_preview_body(const core::Uuid& target,
                                                const chat::LinkPreviewDraft& draft);

// Sends the preview of `target` under a fresh id, then shows `target` again so the page draws its
// card. An engine that does not open ends it silently; every other failure is logged ("link
// preview not sent", with its code) and not retried. The sent text is never touched.
boost::asio::awaitable<void> e2e_link_preview_task(std::shared_ptr<chat::CoreClient> client,
                                                   std::shared_ptr<E2eEngine> engine,
                                                   core::Uuid chat_id, core::Uuid target,
                                                   chat::LinkPreviewDraft draft);

}  // namespace zelto::e2e
