#pragma once
// Whether a payload may change the local history: its id must be the one it travels under, and
// an edit, deletion, reaction, vote or link preview must fit the message it names, as this
// device holds it. Pure: the engine looks the target up and hands its facts over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/formats/payload.hpp"

namespace zelto::chat_e2e {

struct PolicyTarget {
  enum class Poll { none, single, multi };

  std::string sender;  // the identity text of the device that sent the target
  std::uint64_t options = 0;
  Poll poll = Poll::none;
  std::uint64_t at = 0;
  bool deleted = false;
  bool same_chat = false;
};

// `now`: the server's time of the inbox item on receipt, this device's clock when sending.
E2eStatus payload_check_policy(const Payload& payload, crypto::BytesView sender_identity,
                               std::string_view message_id, std::uint64_t now,
                               const std::optional<PolicyTarget>& target);

}  // namespace zelto::chat_e2e
