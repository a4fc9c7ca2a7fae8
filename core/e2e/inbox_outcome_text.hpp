#pragma once
// The text form of the group client's answer for one inbox entry, for the log: the variant's
// name, then its fields as `name: value` between braces (texts quoted with escapes, lists and
// bytes between brackets).

#include <string>

#include "chat-e2e/client/server_items.hpp"

namespace zelto::e2e {

std::string inbox_outcome_text(const chat_e2e::InboxOutcome& outcome);

}  // namespace zelto::e2e
