#pragma once
// The alert data of one message, from which the notification sink words its alert.

#include <optional>
#include <string>

#include "core/chat/client/alert_summary.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

AlertSummary chat_notification_summary(const core::Message& message,
                                       std::optional<std::string> title,
                                       std::optional<std::string> sender_name);

}  // namespace zelto::chat
