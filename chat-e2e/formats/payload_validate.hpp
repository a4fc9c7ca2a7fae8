#pragma once
// A payload's own limits: the version, text lengths, file and option counts, the emoji, the
// vote choices and a link preview's rules. Needs nothing but the payload; runs on every decoded
// plaintext and on every payload before it is sent.

#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/formats/payload.hpp"

namespace zelto::chat_e2e {

E2eStatus payload_validate(const Payload& payload);

}  // namespace zelto::chat_e2e
