#pragma once
// Where the core client's events leave for the page: each one is sent to every window as
// "qz://chat", in the order the core emitted them.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/chat/client/core_client.hpp"

namespace zelto::desktop {

class NotifyState;

inline constexpr std::string_view chat_event = "qz://chat";

using EventEmit = std::function<void(std::string event, nlohmann::json payload)>;

class ChatEventSink final : public chat::ClientEventSink {
 public:
  ChatEventSink(std::shared_ptr<NotifyState> notify, EventEmit emit)
      : notify_(std::move(notify)), emit_(std::move(emit)) {}

  void notify_on_client_event(chat::ClientEvent event) override;

 private:
  std::shared_ptr<NotifyState> notify_;  // the desktop notifications read their settings here
  EventEmit emit_;
};

}  // namespace zelto::desktop
