#include "desktop/bridge/chat_event_sink.hpp"

#include <string>

#include "core/base/log.hpp"

namespace zelto::desktop {

void ChatEventSink::notify_on_client_event(chat::ClientEvent event) {
  if (!emit_) return;
  std::string text;
  chat::client_event_write(event, text);
  auto payload = nlohmann::json::parse(text, nullptr, false);
  if (payload.is_discarded()) {
    core::log::error("zelto::desktop", "a client event did not write as JSON");
    return;
  }
  emit_(std::string(chat_event), std::move(payload));
}

}  // namespace zelto::desktop
