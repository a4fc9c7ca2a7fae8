#include "desktop/bridge/chat_event_sink.hpp"

#include <string>

#include "desktop/notify/notify_sink.hpp"

namespace zelto::desktop {

void ChatEventSink::notify_on_client_event(chat::ClientEvent event) {
  // Decided first: a call's `ring` goes to the page as the sink left it.
  if (notify_) notify_->notify_on_client_event(event);
  if (!emit_) return;
  std::string text;
  chat::client_event_write(event, text);
  emit_(std::string(chat_event), RawJson::from_writer(std::move(text)));
}

}  // namespace zelto::desktop
