/*
 * Fills a caller's buffer from getrandom, looping until no byte is left to fill or a call fails.
 */
#include "chat-e2e/formats/os_random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zelto::chat_e2e {

E2eStatus os_random_fill(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t got = getrandom(out.data(), out.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return E2eError::storage_failure(std::string("no randomness: ") + std::strerror(errno));
    }
    // A call may deliver fewer bytes than asked, so the span shrinks to the unfilled rest.
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return {};
}

}  // namespace zelto::chat_e2e
