#pragma once
// The label that keeps the recovery blob's key derivation and encryption apart from every other
// use of the same primitives. Wherever it is used it is followed by one zero byte. It is the same
// on every device: a blob sealed on one computer is opened on another.

#include <string_view>

namespace zelto::chat_e2e {

constexpr std::string_view recovery_label = "qz-chat recovery 1";
static_assert(recovery_label.size() == 18);

}  // namespace zelto::chat_e2e
