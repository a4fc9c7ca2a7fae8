#pragma once
// A member's credential identity as text: its bytes read as UTF-8, each invalid sequence shown as
// U+FFFD, so that an odd identity still compares and reads as what it holds.

#include <string>

#include "chat-e2e/mls/tree/credential.hpp"

namespace zelto::chat_e2e {

std::string credential_text(const mls::Credential& credential);

}  // namespace zelto::chat_e2e
