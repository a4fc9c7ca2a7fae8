#pragma once
// Where the core client's events leave for the page: each one is sent to every window as
// "qz://chat", in the order the core emitted them.

#include <memory>
#include <string>

#include "core/chat/client/core_client.hpp"
#include "desktop/base/event_emit.hpp"

namespace zelto::desktop {

class NotifyState;

inline constexpr std::string_view chat_event = "qz://chat";

class ChatEventSink final : public chat::ClientEventSink {
 public:
  ChatEventSink(std::shared_ptr<NotifyState> notify, EventEmit emit)
      : notify_(std::move(notify)), emit_(std::move(emit)) {}

  // Called under the core lock: the event is written to text once and handed on as it is.
  void notify_on_client_event(chat::ClientEvent event) override;

 private:
  std::shared_ptr<NotifyState> notify_;  // the desktop notifications read their settings here
  EventEmit emit_;
};

}  // namespace zelto::desktop
