#pragma once
// The two labels of a call's media keys. Every device of every participant derives the same keys
// only while these bytes stay exactly as they are.

#include <string_view>

namespace zelto::chat_e2e {

// The label of the MLS export that yields a call's base key.
inline constexpr std::string_view call_base_key_label = "qz call base key v1";
// The prefix of the message whose HMAC under the base key is one device's key.
inline constexpr std::string_view call_sender_label = "qz call sender v1";

static_assert(call_base_key_label.size() == 19);
static_assert(call_sender_label.size() == 17);

}  // namespace zelto::chat_e2e
