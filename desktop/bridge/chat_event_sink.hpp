#pragma once
// Where the core client's events leave for the page: each one is sent to every window as
// "qz://chat", in the order the core emitted them, once the notification sink has decided on it.

#include <memory>
#include <string>

#include "core/chat/client/core_client.hpp"
#include "desktop/base/event_emit.hpp"

namespace zelto::desktop {

class NotifySink;

inline constexpr std::string_view chat_event = "qz://chat";

class ChatEventSink final : public chat::ClientEventSink {
 public:
  ChatEventSink(std::shared_ptr<NotifySink> notify, EventEmit emit)
      : notify_(std::move(notify)), emit_(std::move(emit)) {}

  // Called under the core lock: the event is written to text once and handed on as it is.
  void notify_on_client_event(chat::ClientEvent event) override;

 private:
  std::shared_ptr<NotifySink> notify_;  // null: no desktop notifications
  EventEmit emit_;
};

}  // namespace zelto::desktop
