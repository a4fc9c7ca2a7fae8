#pragma once
// Bytes from the operating system's secure random source, read again after a signal; a source
// that fails is the storage failure "no randomness: " and the system's text.

#include <cstdint>
#include <span>

#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

E2eStatus os_random_fill(std::span<std::uint8_t> out);

}  // namespace zelto::chat_e2e
